/*
 * Checks when an edited note has to be saved: both texts are compared without their outer
 * whitespace, and the trimmed edit is returned if they differ.
 */
#include <gtest/gtest.h>

#include "profiles/note_edit.hpp"

namespace {

TEST(ProfileNote, LeavingTheFieldSavesOnlyAChangedTrimmedNote) {
    // nullopt means nothing to save, while an empty string is a real result that clears the note.
    const struct {
        const char* edited;
        const char* loaded;
        std::optional<std::string> saved;
    } cases[] = {
        {"kind  ", "kind", std::nullopt},       // only spaces added
        {"", "kind", ""},                        // cleared
        {" met at the meetup\n", "", "met at the meetup"},
        {"line one\nline two", "line one", "line one\nline two"},
        {"same", " same ", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kestrava::ui::profile::note_to_save(c.edited, c.loaded), c.saved) << c.edited << "|" << c.loaded;
}

}  // namespace
