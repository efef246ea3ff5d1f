// The Soundboard page: which files are taken, how long a sound may play,
// the bodies sent for the four fields, and the calls' answers applied to
// the list.

#include "server_settings/tests/settings_fixture.hpp"

#include <cstring>

#include "server_settings/sound_page.hpp"

namespace settings_test {
namespace {

using namespace std::chrono_literals;

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// A mono 16-bit PCM WAV file of `ms` milliseconds of silence at 8 kHz.
std::vector<std::uint8_t> wav_of(int ms) {
    // Eight samples a millisecond at two bytes each: 5200 ms is 41,600 samples and 83,200 bytes of
    // data.
    const std::uint32_t samples = 8 * static_cast<std::uint32_t>(ms), data = samples * 2;
    std::string out = "RIFF";
    // WAV numbers are little-endian. Shifting the bytes out one by one gives that order on any
    // host.
    const auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF); };
    const auto u16 = [&](std::uint16_t v) { out += static_cast<char>(v & 0xFF); out += static_cast<char>(v >> 8); };
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus the samples.
    u32(36 + data);
    out += "WAVEfmt ";
    // In order: chunk length 16, format 1 (PCM), one channel, 8000 samples a second, 16000 bytes a
    // second, 2 bytes a sample frame, 16 bits a sample. The rates must agree with each other and
    // with the sample count above, since a decoder derives the length from them.
    u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
    out += "data";
    u32(data);
    out += std::string(data, '\0');
    return bytes_of(out);
}

TEST(SoundFiles, TypeByFirstBytes) {
    // Folds the optional type into one string, so that a single comparison checks both the media
    // type and the extension, and "none" stands for an unknown type.
    const auto sniffed = [](const std::vector<std::uint8_t>& bytes) {
        const auto type = ss::sniff_sound(bytes);
        return type ? std::string(type->media_type) + " ." + std::string(type->extension) : std::string("none");
    };
    EXPECT_EQ(sniffed(bytes_of("ID3\x04")), "audio/mpeg .mp3");
    EXPECT_EQ(sniffed({0xFF, 0xFB, 0x90}), "audio/mpeg .mp3") << "an MPEG frame start";
    // The literal converts to a string_view up to its first NUL, so the bytes tested are the four
    // of "OggS".
    EXPECT_EQ(sniffed(bytes_of("OggS\0")), "audio/ogg .ogg");
    // A JPEG start shares its first byte with an MPEG frame, but 0xD8 begins with the bits 110
    // where a frame sync needs 111. A test of 0xFF alone would take pictures for sounds.
    EXPECT_EQ(sniffed({0xFF, 0xD8}), "none");
    EXPECT_EQ(sniffed(bytes_of("RIFF")), "none");
    EXPECT_EQ(sniffed({}), "none");
}

TEST(SoundFiles, SizeTypeAndLengthAreCheckedInThatOrder) {
    int measured = 0;
    // Captured by reference, so assigning it later changes what the next measurement answers
    // without a new callback.
    std::chrono::milliseconds length = 5200ms;
    const ss::MeasureSound measure = [&](const std::vector<std::uint8_t>&) -> std::expected<std::chrono::milliseconds, std::string> {
        ++measured;
        return length;
    };
    const auto ogg = write_file("Crab Clack.ogg", "OggS" + std::string(100, '\0'));
    auto read = ss::read_sound_file(ogg, measure);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->media_type, "audio/ogg");
    EXPECT_EQ(ss::sound_name_from_file(read->name), "Crab Clack");
    // The same file is now 100 ms too long. It passes size and type again, so the decoder is asked
    // a second time before the refusal.
    length = 5300ms;
    read = ss::read_sound_file(ogg, measure);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), "Sounds can be up to 5.2 seconds long.");
    EXPECT_EQ(measured, 2);
    // The limit is 512 * 1024 = 524,288 bytes. The three of "ID3" count towards the size, hence
    // the subtraction, and this file is one byte over.
    const auto big = write_file("big.mp3", "ID3" + std::string(524'289 - 3, '\0'));
    read = ss::read_sound_file(big, measure);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), "That file is too big (the limit is 512 KB).");
    // Back to the longest length allowed. Left at 5300 ms, the next file would be refused for its
    // length and say nothing about the size limit.
    length = 5200ms;
    const auto largest = write_file("largest.mp3", "ID3" + std::string(524'288 - 3, '\0'));
    EXPECT_TRUE(ss::read_sound_file(largest, measure)) << "512 KB exactly pass";
    const auto text = write_file("x.mp3", "just words, not a sound");
    read = ss::read_sound_file(text, measure);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), "Sounds must be MP3 or OGG files.") << "typed by content, not by name";
    const auto wav = write_file("tone.wav", std::string(100, 'R'));
    EXPECT_FALSE(ss::read_sound_file(wav, measure));
    // Two reads of the OGG file and one of the largest MP3 make three. The big file, the text and
    // the WAV name add none.
    EXPECT_EQ(measured, 3) << "neither a big file nor one of another type is decoded";
    // Fails as a decoder does that finds no duration. Such an error must not turn into a refusal
    // of the file.
    const ss::MeasureSound cannot_tell = [](const std::vector<std::uint8_t>&) -> std::expected<std::chrono::milliseconds, std::string> {
        return std::unexpected(std::string("no duration"));
    };
    EXPECT_TRUE(ss::read_sound_file(ogg, cannot_tell)) << "a length the decoder cannot tell passes";
    EXPECT_EQ(ss::sound_name_from_file("a.mp3"), "") << "under two characters suggests nothing";
    // The stem is cut to 32 characters, the longest name the form accepts, so the proposed name is
    // valid as it stands.
    EXPECT_EQ(ss::sound_name_from_file(std::string(40, 'x') + ".ogg"), std::string(32, 'x'));
}

// Runs the real decoder on generated audio, where the test above replaces it with a callback.
TEST(SoundFiles, TheDecoderMeasuresTheLength) {
    const auto short_one = ss::decoded_length(wav_of(5200));
    ASSERT_TRUE(short_one) << short_one.error();
    // The decoder may be off by up to 30 ms here. The lengths tested around the limit lie 100 ms
    // apart, so that error cannot blur them.
    EXPECT_NEAR(static_cast<double>(short_one->count()), 5200, 30);
    const auto long_one = ss::decoded_length(wav_of(5300));
    ASSERT_TRUE(long_one);
    EXPECT_GT(*long_one, ss::kLongestSound);
    // The signature alone would pass the type check. The decoder must answer with an error when no
    // audio follows it.
    EXPECT_FALSE(ss::decoded_length(bytes_of("OggS not really")));
}

// The one custom emoji known to these tests. The JSON bodies refer to it by its id as the text
// "900", while the form shows it as ":crab_wave:".
std::vector<discord::model::GuildEmoji> server_emoji() {
    discord::model::GuildEmoji crab;
    crab.id = Id(900);
    crab.name = "crab_wave";
    return {crab};
}

// Builds a draft as if the user had filled in the form. The volume is in percent here and becomes
// a fraction from 0 to 1 in the body.
ss::SoundDraft typed(std::string name, std::string emoji, float volume = 100) {
    ss::SoundDraft form;
    form.name = std::move(name);
    form.emoji = std::move(emoji);
    form.volume = volume;
    return form;
}

TEST(SoundForm, BodiesCarryAllFourFields) {
    const auto custom = server_emoji();
    // The name is trimmed and 50 percent becomes 0.5. A custom emoji is sent by id, with an
    // explicit null for the name.
    ss::SoundDraft form = typed(" Clack ", ":crab_wave:", 50);
    EXPECT_EQ(boost::json::value(ss::sound_body(form, custom)),
              boost::json::parse(R"({"name":"Clack","volume":0.5,"emoji_id":"900","emoji_name":null})"));
    // A Unicode emoji takes the other field. The id goes as null rather than being left out, so an
    // emoji set earlier does not linger beside the new one.
    form.emoji = "🦀";
    EXPECT_EQ(boost::json::value(ss::sound_body(form, custom)),
              boost::json::parse(R"({"name":"Clack","volume":0.5,"emoji_id":null,"emoji_name":"🦀"})"));
    form.emoji = ":fire:";
    EXPECT_EQ(ss::sound_body(form, custom).at("emoji_name"), "🔥") << "a known shortcode";
    // With no emoji both fields are null, and a volume of 130 percent is held at 1.0.
    form.emoji = "";
    form.volume = 130;
    EXPECT_EQ(boost::json::value(ss::sound_body(form, custom)),
              boost::json::parse(R"({"name":"Clack","volume":1.0,"emoji_id":null,"emoji_name":null})"));
    struct Case {
        std::string name, emoji;
        bool valid;
    };
    // Names take 2 to 32 characters. The emoji may be empty, but a text that resolves to no emoji
    // makes the whole draft invalid.
    const Case cases[] = {{"C", "", false}, {"Cl", "", true}, {std::string(32, 'x'), "", true},
                          {"Clack", "not an emoji", false}, {"Clack", ":crab_wave:", true}};
    for (const Case& c : cases)
        EXPECT_EQ(ss::sound_draft_valid(typed(c.name, c.emoji), custom), c.valid) << c.name << " " << c.emoji;
    EXPECT_FALSE(ss::sound_draft_valid(typed(std::string(33, 'x'), ""), custom));
}

TEST(SoundForm, ListedSoundsAsTheEditFormReadsThem) {
    const auto custom = server_emoji();
    // GET /guilds/{id}/soundboard-sounds: {"items": [soundboard sound objects]}.
    const auto sound = boost::json::parse(R"({"sound_id":"300","name":"quack","volume":0.5,"emoji_id":"900",
        "emoji_name":null,"guild_id":"10","available":true,"user":{"id":"1000","username":"me"}})");
    // Reading reverses the body's conversions: id 900 is looked up in the server's list and
    // becomes its shortcode, and 0.5 becomes 50 percent. The form also keeps what it loaded, which
    // the unchanged check compares against.
    auto form = ss::sound_edit_from_json(sound, custom);
    EXPECT_EQ(form.emoji, ":crab_wave:");
    EXPECT_EQ(form.volume, 50);
    EXPECT_EQ(form.uploader, "me");
    EXPECT_TRUE(ss::sound_edit_unchanged(form));
    form.volume = 80;
    EXPECT_FALSE(ss::sound_edit_unchanged(form)) << "moving only the volume is a change, sent with all four fields";
    const auto unknown = boost::json::parse(R"({"sound_id":"301","name":"x","emoji_id":"999"})");
    EXPECT_EQ(ss::sound_edit_from_json(unknown, custom).emoji, "") << "an emoji the server no longer has";
    EXPECT_EQ(ss::volume_text(ss::sound_volume(sound)), "50%");
    EXPECT_EQ(ss::volume_text(ss::sound_volume(unknown)), "100%") << "no volume plays at full";
    // JSON's 1 parses as an integer, not a double, so reading doubles alone would miss a full
    // volume written this way.
    EXPECT_EQ(ss::sound_volume(boost::json::parse(R"({"volume":1})")), 1.0) << "an integer is taken";
    EXPECT_EQ(ss::sound_slots(0), 8u);
    EXPECT_EQ(ss::sound_slots(3), 48u);
}

// Ids are compared by value, so 2 and "2" are the same sound and both go. "x2" is no number and
// must not match by its last digit.
TEST(SoundList, RemovingASoundDropsEveryCopyAndKeepsTheRestInOrder) {
    auto sounds = boost::json::parse(R"([{"sound_id":"1"},{"sound_id":2},{"name":"no id"},{"sound_id":"2"},
                                          {"sound_id":"x2"},{"sound_id":"3"}])").as_array();
    ss::remove_sound(sounds, Id(2));
    EXPECT_EQ(boost::json::value(sounds),
              boost::json::parse(R"([{"sound_id":"1"},{"name":"no id"},{"sound_id":"x2"},{"sound_id":"3"}])"))
        << "an id as a number or as digits; elements without a readable id stay";
}

// Drives the page's calls from start to finish without a network: a call is filed, its request
// caught, an answer handed in, and the stored list checked afterwards.
class SoundCalls : public SettingsWindow {
protected:
    void SetUp() override {
        set_permissions(0x40000000);
        kestrava::app::open_server_settings(*app, Id(kGuild));
        // Puts the list straight into the store, under the key the page reads for guild 10, so no
        // request has to be answered first.
        app->replace_result("ss:sounds:10", boost::json::parse(R"({"items":[{"sound_id":"300","name":"quack"},
                                                                             {"sound_id":"301","name":"honk"}]})"));
        // Empties the log of requests made by opening the window. Otherwise call() would find more
        // than the one request it expects.
        sent();
    }
    // Reads the stored list again on each use, in its stored order, so the comparisons below check
    // positions as well as contents.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& s : app->result("ss:sounds:10")->value().at("items").as_array())
            out.emplace_back(s.at("name").as_string());
        return out;
    }
    // Files one call as the page does and answers it.
    void call(ss::SoundPageState::Call what, kestrava::app::RequestResult answer) {
        auto& page = app->server_settings().sound_states[kGuild];
        ss::Actions actions;
        // The path is a dummy: the answer finds its call by the key that page_call hands to this
        // callback.
        ss::page_call(page.pending, actions, what, [](ss::Host& host, const std::string& key) {
            host.start_request(key, backend::HttpMethod::get, "/x");
        });
        // Filing a call merely queues an action. The request starts when the action is run here.
        for (auto& a : actions) act(std::move(a));
        const auto requests = sent();
        ASSERT_EQ(requests.size(), 1u);
        // The parameter hides the fixture's method of the same name, so the method needs "this->".
        this->answer(requests[0].key, std::move(answer));
        auto host = kestrava::app::server_settings_host(*app);
        // The answer sits in the store until the page settles its calls. This step changes the
        // list or shows the toast.
        ss::settle_sound_calls(*host, Id(kGuild), page);
    }
};

TEST_F(SoundCalls, AChosenClipNamesABlankUploadOnly) {
    auto host = kestrava::app::server_settings_host(*app);
    ss::SoundPageState state;
    const auto clip = write_file("Crab Clack.ogg", "OggS" + std::string(100, '\0'));
    struct Case {
        std::string typed, file, after;
    };
    const Case cases[] = {{"", "Crab Clack.ogg", "Crab Clack"},
                          {"   ", "Crab Clack.ogg", "Crab Clack"},
                          {"Mine", "Crab Clack.ogg", "Mine"},
                          {"   ", "x.ogg", "   "}};  // a one-character stem proposes nothing
    for (const Case& c : cases) {
        const auto path = c.file == "x.ogg" ? write_file("x.ogg", "OggS" + std::string(100, '\0')) : clip;
        ss::SoundDraft form;
        form.name = c.typed;
        // A new dialog for each case, so that a name proposed for one clip is not taken for typed
        // text in the next.
        state.dialog = ss::SoundPageState::UploadDialog{.form = form};
        ss::take_sound_file(*host, state, path);
        EXPECT_EQ(std::get<ss::SoundPageState::UploadDialog>(state.dialog).form.name, c.after) << '"' << c.typed << '"';
    }
    ss::SoundDraft edited;
    edited.name = "";
    // The name is blank here too, so what prevents the proposal is the kind of dialog and not the
    // name.
    state.dialog = ss::SoundPageState::EditDialog{.form = edited};
    ss::take_sound_file(*host, state, clip);
    EXPECT_EQ(std::get<ss::SoundPageState::EditDialog>(state.dialog).form.name, "") << "an edit form is never touched";
}

TEST_F(SoundCalls, AnswersChangeTheListAndRefusalsToast) {
    using Kind = ss::SoundPageState::Call::Kind;
    // The edited sound is replaced where it stands: "QUACK" stays ahead of "honk".
    call({Kind::edit, Id(300)}, boost::json::parse(R"({"sound_id":"300","name":"QUACK"})"));
    EXPECT_EQ(names(), (std::vector<std::string>{"QUACK", "honk"}));
    // A refused removal must leave the list alone, since the sound still exists on the server.
    call({Kind::remove, Id(301)}, refusal("Missing Permissions", 403, 50013));
    EXPECT_EQ(names(), (std::vector<std::string>{"QUACK", "honk"}));
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0].text, "Couldn't delete the sound: Missing Permissions");
    // A null answer names no sound, so the id to remove comes from the filed call.
    call({Kind::remove, Id(301)}, kestrava::app::RequestResult(boost::json::value(nullptr)));  // 204 No Content
    EXPECT_EQ(names(), (std::vector<std::string>{"QUACK"}));
    // A new sound has no id before the answer arrives, hence the zero. The object in the answer is
    // added at the end.
    call({Kind::upload, Id(0)}, boost::json::parse(R"({"sound_id":"302","name":"clack"})"));
    EXPECT_EQ(names(), (std::vector<std::string>{"QUACK", "clack"}));
}

}  // namespace
}  // namespace settings_test
