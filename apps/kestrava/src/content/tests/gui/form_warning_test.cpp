// The warning at the head of a bot's form: one sentence that wraps as a
// whole, the application's name in bold where each language puts it; and a
// chosen file listed by its name.
#include <gtest/gtest.h>


#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "content/modal_view.hpp"
#include "i18n/i18n.hpp"
#include "content/tests/gui/shared_gui.hpp"
#include "support/png_file.hpp"

namespace kestrava::content {
namespace {

constexpr std::string_view kBefore = "This form will be submitted to ";
constexpr std::string_view kAfter = ". Do not share passwords or other sensitive information.";

TEST(FormWarning, OneSentenceThatWrapsWithTheNameInBold) {
    ui::GalleyPtr wide, narrow, unnamed;
    ui::LayoutJob named_job;
    ui::FontId bold, plain;
    test::shared_gui().frame([&] {
        bold = ui::family_font("bold", 14);
        plain = ui::default_font(14);
        named_job = form_warning_job("Helper Bot", ui::Color32::white(), 2000);
        wide = ui::layout_job(named_job);
        narrow = ui::layout_job(form_warning_job("Helper Bot", ui::Color32::white(), 160));
        unnamed = ui::layout_job(form_warning_job("", ui::Color32::white(), 2000));
    });
    EXPECT_EQ(named_job.text, std::string(kBefore) + "Helper Bot" + std::string(kAfter));
    ASSERT_EQ(named_job.sections.size(), 3u);
    EXPECT_TRUE(named_job.sections[1].format.font_id == bold);
    EXPECT_TRUE(named_job.sections[0].format.font_id == plain);
    EXPECT_TRUE(named_job.sections[2].format.font_id == plain);

    ASSERT_TRUE(wide && narrow && unnamed);
    EXPECT_EQ(wide->rows.size(), 1u);
    EXPECT_FLOAT_EQ(ui::galley_size(*wide).y, 18.0f) << "line height 18";
    EXPECT_GE(narrow->rows.size(), 3u) << "a narrow form breaks the sentence across lines";
    EXPECT_FLOAT_EQ(ui::galley_size(*narrow).y, 18.0f * static_cast<float>(narrow->rows.size()));
    EXPECT_LE(ui::galley_size(*narrow).x, 160.0f);
    EXPECT_EQ(unnamed->job->text, std::string(kBefore) + std::string(kAfter))
        << "without a name the two fixed pieces meet";
}

TEST(FormWarning, EachLanguagePutsTheNameWhereItsSentenceHasIt) {
    struct English {
        ~English() { i18n::set_language("en-US"); }
    } back_to_english;
    i18n::set_language("ja");
    ui::LayoutJob job;
    ui::FontId bold;
    test::shared_gui().frame([&] {
        bold = ui::family_font("bold", 14);
        job = form_warning_job("Helper Bot", ui::Color32::white(), 2000);
    });
    EXPECT_EQ(job.text, "このフォームはHelper Botに送信されます。パスワードやその他の機密情報は共有しないでください。");
    ASSERT_EQ(job.sections.size(), 3u);
    EXPECT_EQ(job.text.substr(job.sections[1].byte_range.start, job.sections[1].byte_range.end - job.sections[1].byte_range.start),
              "Helper Bot")
        << "the name alone is bold";
    EXPECT_TRUE(job.sections[1].format.font_id == bold);
}

// A form as the user meets it: the warning comes first, in its frame above
// the fields, and a long name wraps the sentence within the form's width.
TEST(FormWarning, TheFormShowsItFramedAboveItsFields) {
    ApplicationModal modal;
    modal.application_name = "A Helper Bot With A Rather Long Name";
    modal.title = "Report a bug";
    TextInputField summary;
    summary.header.label = "Summary";
    summary.header.required = true;
    summary.value = "The button does nothing";
    modal.fields.emplace_back(summary);
    const ui::Palette palette = ui::Palette::dark();
    ModalChoice choice;
    const auto draw = [&] {
        ImGui::SetCursorScreenPos({24, 24});
        choice = app_modal(palette, modal, 400);
    };
    auto& gui = test::shared_gui();
    gui.frame(draw);
    const auto image = gui.frame(draw, true);
    const auto path = std::filesystem::canonical("/proc/self/exe").parent_path() / "content_form_warning.png";
    ASSERT_TRUE(
        test_support::write_png(path.c_str(), 460, 360, image.rgba.data(), static_cast<int>(image.width()) * 4));
    EXPECT_FALSE(choice.submit || choice.cancel) << "nothing was clicked";
    // The warning triangle's rows: 12 inside the notice's frame, which starts
    // 24 (and the layout's spacing) below the 32-point title bar at (24, 24),
    // and on the notice's first line, above the field (its label near 200).
    std::optional<std::size_t> first, last;
    for (std::size_t y = 0; y < 360; ++y)
        for (std::size_t x = 24; x < 80; ++x) {
            const auto p = image.pixel(x, y);
            if (p[0] < 200 || p[1] < 140 || p[1] > 200 || p[2] > 90) continue;
            if (!first) first = y;
            last = y;
        }
    ASSERT_TRUE(first) << "the warning triangle is drawn";
    EXPECT_GE(*first, 24u + 32 + 24 + 12);
    EXPECT_LE(*last, 24u + 32 + 24 + 12 + 18 + 16) << "nothing below the notice wears its yellow";
}

// A file chosen for a form's upload field is listed by its name: the form
// holding a deep path draws as the one holding the bare name does.
TEST(FormWarning, AChosenFileIsListedByItsName) {
    const auto form_with = [](std::string path) {
        ApplicationModal modal;
        modal.application_name = "Helper Bot";
        modal.title = "Send a log";
        FileUploadField upload;
        upload.header.label = "Log file";
        upload.max_files = 2;
        upload.size_text = "10 MB";
        upload.files = {std::move(path)};
        modal.fields.emplace_back(upload);
        return modal;
    };
    const ui::Palette palette = ui::Palette::dark();
    auto& gui = test::shared_gui();
    const auto picture = [&](ApplicationModal modal) {
        const auto draw = [&] {
            ImGui::SetCursorScreenPos({24, 24});
            app_modal(palette, modal, 400);
        };
        gui.frame(draw);
        return gui.frame(draw, true);
    };
    const auto deep = picture(form_with("/home/someone/Downloads/crash reports/2026/session.log"));
    const auto bare = picture(form_with("session.log"));
    const auto path = std::filesystem::canonical("/proc/self/exe").parent_path() / "content_form_file.png";
    ASSERT_TRUE(test_support::write_png(path.c_str(), 460, 420, deep.rgba.data(), static_cast<int>(deep.width()) * 4));
    ASSERT_EQ(deep.rgba.size(), bare.rgba.size());
    EXPECT_TRUE(deep.rgba == bare.rgba) << "the row shows \"session.log\" only";
}

}  // namespace
}  // namespace kestrava::content
