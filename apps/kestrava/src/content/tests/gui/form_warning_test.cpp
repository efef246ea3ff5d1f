// The warning above a bot's form buttons: one sentence of three pieces that
// wraps as a whole, the application's name in bold.
#include <gtest/gtest.h>

#include "content/modal_view.hpp"
#include "content/tests/gui/shared_gui.hpp"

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

}  // namespace
}  // namespace kestrava::content
