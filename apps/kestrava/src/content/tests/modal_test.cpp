#include "content/modal.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "i18n/i18n.hpp"

namespace kestrava::content {
namespace {

TextInputField text_input(std::string value, std::uint32_t min_length, bool required, std::uint32_t max_length = 4000) {
    TextInputField f;
    f.max_length = max_length;
    f.header.custom_id = "t";
    f.header.required = required;
    f.value = std::move(value);
    f.min_length = min_length;
    return f;
}

StringSelectField select(std::uint32_t min_values, std::uint32_t max_values, bool required,
                         std::vector<std::string> selected = {}) {
    StringSelectField f;
    f.header.custom_id = "s";
    f.header.required = required;
    f.min_values = min_values;
    f.max_values = max_values;
    f.selected = std::move(selected);
    f.options = {{"A", "a", {}}, {"B", "b", {}}, {"C", "c", {}}};
    return f;
}

FileUploadField files(std::uint32_t min, std::uint32_t max, bool required, std::vector<std::string> paths) {
    FileUploadField f;
    f.header.custom_id = "f";
    f.header.required = required;
    f.min_files = min;
    f.max_files = max;
    f.files = std::move(paths);
    return f;
}

TEST(Modal, Completeness) {
    struct Case {
        const char* name;
        ModalField field;
        bool complete;
    };
    const std::vector<Case> cases = {
        {"required, too short", text_input("abc", 5, true), false},
        {"optional and empty", text_input("", 5, false), true},
        {"required and empty", text_input("", 0, true), false},
        {"optional but too short", text_input("ab", 5, false), false},
        {"characters, not bytes", text_input("\xC3\xA9\xC3\xA9\xC3\xA9", 3, true), true},
        {"five letters, one accented", text_input("caf\xC3\xA9s", 5, true), true},
        {"at max length", text_input("abcd", 0, true, 4), true},
        {"past max length (a bot's prefilled text)", text_input("abcde", 0, false, 4), false},
        {"chooser 2..3 with 1", files(2, 3, true, {"/a"}), false},
        {"chooser 2..3 with 4", files(2, 3, true, {"/a", "/b", "/c", "/d"}), false},
        {"chooser 2..3 with 0, optional", files(2, 3, false, {}), true},
        {"select below min", select(2, 3, false, {"a"}), false},
        {"select at min", select(2, 3, true, {"a", "b"}), true},
        {"select empty, optional", select(1, 1, false), true},
        {"files within bounds", files(1, 3, true, {"/a", "/b"}), true},
        {"files empty, required", files(1, 3, true, {}), false},
        {"files below min", files(2, 3, false, {"/a"}), false},
        {"text display", TextDisplayField{"hi"}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(field_is_valid(c.field), c.complete) << c.name;
}

TEST(Modal, SubmittedJsonPerFieldWithFileIdsOverTheWholeForm) {
    ApplicationModal modal;
    modal.id = "77";
    modal.custom_id = "form";
    auto in_label = text_input("hi", 0, false);
    in_label.in_label = true;
    in_label.header.number_id = 5;
    modal.fields = {TextDisplayField{"read me"},
                    in_label,
                    text_input("row", 0, false),
                    select(1, 2, false, {"b", "a"}),
                    files(1, 2, false, {"/tmp/one.png", "/tmp/two.pdf"}),
                    files(1, 1, false, {"/x/three.txt"})};
    std::vector<FormAttachment> attachments;
    const auto data = modal_submit_data(modal, attachments);
    EXPECT_EQ(boost::json::value(data), boost::json::parse(R"({
        "id": "77", "custom_id": "form",
        "components": [
          {"type": 18, "component": {"type": 4, "custom_id": "t", "value": "hi", "id": 5}},
          {"type": 1, "components": [{"type": 4, "custom_id": "t", "value": "row"}]},
          {"type": 18, "component": {"type": 3, "custom_id": "s", "values": ["b", "a"]}},
          {"type": 18, "component": {"type": 19, "custom_id": "f", "values": [0, 1]}},
          {"type": 18, "component": {"type": 19, "custom_id": "f", "values": [2]}}
        ]})"));
    ASSERT_EQ(attachments.size(), 3u);
    EXPECT_EQ(attachments[2].file_name, "three.txt");
    EXPECT_EQ(attachments[2].path, "/x/three.txt");
}

TEST(Modal, SelectClicks) {
    auto single = select(1, 1, false, {"a"});
    single.open = true;
    click_option(single, "b");
    EXPECT_EQ(single.selected, (std::vector<std::string>{"b"}));
    EXPECT_FALSE(single.open);

    auto two = select(1, 2, false);
    for (auto v : {"c", "a", "b"}) click_option(two, v);
    EXPECT_EQ(two.selected, (std::vector<std::string>{"c", "a"}));  // the third choice is ignored
    EXPECT_EQ(select_box_text(two), "A, C");                          // option order
    click_option(two, "c");
    click_option(two, "b");
    EXPECT_EQ(two.selected, (std::vector<std::string>{"a", "b"}));

    auto empty = select(1, 1, false);
    empty.placeholder = "Pick";
    EXPECT_EQ(select_box_text(empty), "Pick");
}

FileUploadField upload(std::string_view json) {
    return file_upload_from_component(boost::json::parse(json), FieldHeader{}, "10 MB");
}

TEST(FileUpload, TypesAndDescriptions) {
    auto field = upload(R"({"file_types": ["image", ".PDF"]})");
    EXPECT_EQ(field.type_description, "image or .PDF");
    add_files(field, {"/home/u/SCAN.pdf"});
    EXPECT_EQ(field.files.size(), 1u);
    EXPECT_FALSE(field.error);

    field = upload(R"({"file_types": ["image", ".PDF"], "max_values": 3})");
    add_files(field, {"/a/scan.pdf.exe"});
    EXPECT_TRUE(field.files.empty());
    EXPECT_EQ(field.error, "Invalid file type. File must be image or .PDF.");
    // One bad file refuses the whole batch.
    add_files(field, {"/a/ok.png", "/a/bad.exe"});
    EXPECT_TRUE(field.files.empty());

    EXPECT_EQ(upload(R"({"file_types": ["audio", ".zip", ".doc"]})").type_description, "audio, .doc, or .zip");
    const auto any = upload(R"({"file_types": ["pdf"]})");
    EXPECT_FALSE(any.type_description);
    EXPECT_TRUE(any.accepted_extensions.empty());
}

TEST(FileUpload, Counts) {
    struct Case {
        std::string json;
        std::uint32_t min, max;
        bool required;
    };
    const std::vector<Case> cases = {
        {R"({"max_values": 25})", 1, 10, false},
        {R"({"max_values": 0})", 1, 1, false},
        {R"({"max_values": 0, "min_values": 0})", 0, 1, false},
        {R"({"max_values": 3, "min_values": 5, "required": true})", 3, 3, true},
        {R"({})", 1, 1, false},
    };
    for (const auto& c : cases) {
        const auto field = upload(c.json);
        EXPECT_EQ(field.max_files, c.max) << c.json;
        EXPECT_EQ(field.min_files, c.min) << c.json;
        EXPECT_EQ(field.header.required, c.required) << c.json;
    }

    auto field = upload(R"({"max_values": 3})");
    add_files(field, {"/a", "/b"});
    add_files(field, {"/c", "/d"});
    EXPECT_EQ(field.files.size(), 2u);
    EXPECT_EQ(field.error, "Too many uploads! You can upload up to 3 files.");
    auto one = upload(R"({})");
    add_files(one, {"/a", "/b"});
    EXPECT_EQ(one.error, "Too many uploads! You can upload up to 1 file.");
}

TEST(FileUpload, Hints) {
    struct Case {
        std::string json;
        std::string hint;
    };
    const std::vector<Case> cases = {
        {R"({})", "Upload a file under 10 MB."},
        {R"({"max_values": 4})", "Upload up to 4 files under 10 MB."},
        {R"({"max_values": 4, "min_values": 4})", "Upload 4 files under 10 MB."},
        {R"({"max_values": 4, "min_values": 2})", "Upload 2–4 files under 10 MB."},
        {R"({"file_types": ["video"]})", "Upload 1 video file under 10 MB."},
        {R"({"file_types": ["video"], "max_values": 2, "min_values": 2})", "Upload 2 video files under 10 MB."},
    };
    for (const auto& c : cases) EXPECT_EQ(upload_hint(upload(c.json)), c.hint) << c.json;
}

// The count of files words the hint by the language's plural rule.
TEST(FileUpload, HintsCountFilesInTheLanguage) {
    struct Case {
        const char* language;
        std::string json;
        std::string hint;
    };
    const std::vector<Case> cases = {
        {"ru", R"({"max_values": 2, "min_values": 2})", "Загрузите 2 файла размером до 10 MB."},
        {"ru", R"({"max_values": 5, "min_values": 5})", "Загрузите 5 файлов размером до 10 MB."},
        {"pl", R"({"max_values": 3})", "Prześlij maksymalnie 3 pliki mniejsze niż 10 MB."},
        {"pl", R"({"max_values": 5})", "Prześlij maksymalnie 5 plików mniejszych niż 10 MB."},
        {"ro", R"({"max_values": 10, "min_values": 2})", "Încarcă între 2 și 10 fișiere mai mici de 10 MB."},
    };
    for (const auto& c : cases) {
        i18n::set_language(c.language);
        EXPECT_EQ(upload_hint(upload(c.json)), c.hint) << c.language << " " << c.json;
    }
    i18n::set_language("");
}

}  // namespace
}  // namespace kestrava::content
