// A bot form's file-upload field as a person meets it: "browse" is the link
// that asks for files, the area around it is not; a full field says so; a
// field for one file shows that file in place of the area.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "content/modal_view.hpp"
#include "content/tests/gui/shared_gui.hpp"
#include "support/png_file.hpp"

namespace kestrava::content {
namespace {

ApplicationModal form_with(FileUploadField upload) {
    ApplicationModal modal;
    modal.application_name = "Helper Bot";
    modal.title = "Send pictures";
    upload.header.label = "Pictures";
    upload.size_text = "10 MB";
    modal.fields.emplace_back(std::move(upload));
    return modal;
}

FileUploadField field(std::uint32_t max_files, std::vector<std::string> files) {
    FileUploadField upload;
    upload.max_files = max_files;
    upload.files = std::move(files);
    return upload;
}

// The box around the pixels drawn exactly in `colour`: the link's glyphs.
std::optional<ImVec4> pixels_of(const ondrel::image::ColorImage& image, ui::Color32 colour) {
    std::optional<ImVec4> box;
    const std::size_t width = image.width();
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        if (image.rgba[i] != colour.r || image.rgba[i + 1] != colour.g || image.rgba[i + 2] != colour.b) continue;
        const float x = static_cast<float>((i / 4) % width), y = static_cast<float>((i / 4) / width);
        if (!box) box = ImVec4{x, y, x, y};
        box = ImVec4{std::min(box->x, x), std::min(box->y, y), std::max(box->z, x), std::max(box->w, y)};
    }
    return box;
}

TEST(FileField, BrowseIsTheLinkThatAsksForFiles) {
    ApplicationModal modal = form_with(field(3, {}));
    const ui::Palette palette = ui::Palette::dark();
    ModalChoice choice;
    bool browsed = false;
    const auto draw = [&] {
        ImGui::SetCursorScreenPos({24, 24});
        choice = app_modal(palette, modal, 400);
        browsed = browsed || choice.browse.has_value();
    };
    auto& gui = test::shared_gui();
    gui.frame(draw);
    const auto link = pixels_of(gui.frame(draw, true), palette.text_link);
    ASSERT_TRUE(link) << "\"browse\" is drawn in the link colour";

    // Left of the line, inside the drop area: nothing asks for files.
    test::click(gui, {link->x - 200, (link->y + link->w) / 2}, draw);
    EXPECT_FALSE(browsed) << "only the link asks for files";
    test::click(gui, {(link->x + link->z) / 2, (link->y + link->w) / 2}, draw);
    EXPECT_TRUE(browsed) << "a click on \"browse\" asks for files";
    ASSERT_TRUE(modal.fields.size() == 1);
}

TEST(FileField, AFullFieldOffersNoLinkAndAFieldForOneShowsItsFile) {
    const ui::Palette palette = ui::Palette::dark();
    auto& gui = test::shared_gui();
    const auto picture = [&](ApplicationModal modal, const char* name) {
        const auto draw = [&] {
            ImGui::SetCursorScreenPos({24, 24});
            app_modal(palette, modal, 400);
        };
        gui.frame(draw);
        const auto image = gui.frame(draw, true);
        const auto path = std::filesystem::canonical("/proc/self/exe").parent_path() / name;
        EXPECT_TRUE(
            test_support::write_png(path.c_str(), 460, 420, image.rgba.data(), static_cast<int>(image.width()) * 4));
        return image;
    };
    const auto full = picture(form_with(field(3, {"/tmp/a.png", "/tmp/b.png", "/tmp/c.png"})), "content_file_field_full.png");
    EXPECT_FALSE(pixels_of(full, palette.text_link)) << "a full field has no \"browse\" link";
    const auto single = picture(form_with(field(1, {"/home/someone/scan.pdf"})), "content_file_field_single.png");
    EXPECT_FALSE(pixels_of(single, palette.text_link)) << "the file stands in place of the area";
    const auto empty_single = picture(form_with(field(1, {})), "content_file_field_empty.png");
    EXPECT_TRUE(pixels_of(empty_single, palette.text_link)) << "an empty field for one file offers the link";
}

}  // namespace
}  // namespace kestrava::content
