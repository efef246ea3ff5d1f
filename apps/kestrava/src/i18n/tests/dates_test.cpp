/*
 * Checks how moments and calendar days are written as text, in several languages and with both
 * hour styles. Most tests pass a fixed Clock, a zone with a "now", so the results don't depend on
 * the machine's date or zone. The language and the 24-hour choice are not arguments but shared
 * settings, which a Language object sets for its scope. kEvening is the usual reference: 21:00 UTC
 * is 16:00 on 15 December 2026 in New York.
 */
#include <gtest/gtest.h>

#include <date/tz.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"

namespace {

using namespace kestrava::i18n;

// The time must be valid RFC 3339, since the parse result is dereferenced unchecked; locate_zone
// throws on a zone name it doesn't know.
Clock clock_at(const char* zone, const char* now) { return {date::locate_zone(zone), *parse_rfc3339(now)}; }

// Sets the interface language (and the 24-hour preference) for one test.
struct Language {
    explicit Language(const char* code, bool twenty_four = false) {
        set_language(code);
        set_24_hour(twenty_four);
    }
    // The reset goes to fixed values, "xx" and twelve hours, not to what was set before. Objects
    // must therefore follow one another: after a nested one ends, the outer language would no
    // longer be in force.
    ~Language() {
        set_language("xx");
        set_24_hour(false);
    }
};

// New York: 15:04 local on 2026-12-15 is 20:04 UTC.
const Clock kEvening = clock_at("America/New_York", "2026-12-15T21:00:00Z");

TEST(Dates, MessageAndEmbedTimes) {
    Language english("xx");
    // A moment on the clock's own local day shows the time alone, the day before gets "Yesterday
    // at", and other days get the full date.
    EXPECT_EQ(message_timestamp("2026-12-15T20:04:00Z", kEvening), "3:04 PM");
    EXPECT_EQ(embed_timestamp("2026-12-15T20:04:00.250+00:00", kEvening), "Today at 3:04 PM");
    EXPECT_EQ(message_timestamp("2026-12-14T20:04:00Z", kEvening), "Yesterday at 3:04 PM");
    EXPECT_EQ(message_timestamp("2026-12-12T20:04:00Z", kEvening), "12/12/2026, 3:04 PM");
    // 15:04 at -05:00 is 20:04 UTC, the same moment as in the line above. The embed form puts a
    // space where the message form has a comma.
    EXPECT_EQ(embed_timestamp("2026-12-12T15:04:00-05:00", kEvening), "12/12/2026 3:04 PM");
    // A day in the future gets the full date too. The 17 also shows that the day comes first,
    // which 12/12 can't.
    EXPECT_EQ(message_timestamp("2026-12-17T20:04:00Z", kEvening), "17/12/2026, 3:04 PM");
    set_24_hour(true);
    EXPECT_EQ(message_timestamp("2026-12-15T20:04:00Z", kEvening), "15:04");
    // 05:09 UTC is nine minutes past midnight in New York; the twelve-hour form below writes that
    // hour as 12, not 0.
    EXPECT_EQ(time_of_day("2026-12-15T05:09:00Z", kEvening), "00:09");
    set_24_hour(false);
    EXPECT_EQ(time_of_day("2026-12-15T05:09:00Z", kEvening), "12:09 AM");
    // Month 13, a missing offset and a missing "T" all fail to parse, and a failed parse gives an
    // empty string.
    for (const char* bad : {"", "yesterday", "2026-13-01T00:00:00Z", "2026-12-15T20:04:00", "2026-12-15 20:04"}) {
        EXPECT_EQ(message_timestamp(bad, kEvening), "") << bad;
        EXPECT_EQ(embed_timestamp(bad, kEvening), "") << bad;
        EXPECT_EQ(time_of_day(bad, kEvening), "") << bad;
    }
}

TEST(Dates, YesterdayAcrossAYearBoundaryInPortuguese) {
    Language portuguese("pt-BR", true);
    // In São Paulo, at UTC-3, now is 09:00 on 1 January. 23:30 UTC on the 31st is 20:30 local, so
    // it counts as yesterday although the year differs.
    const Clock new_year = clock_at("America/Sao_Paulo", "2027-01-01T12:00:00Z");
    EXPECT_EQ(message_timestamp("2026-12-31T23:30:00Z", new_year), "Ontem às 20:30");
    EXPECT_EQ(embed_timestamp("2027-01-01T11:00:00Z", new_year), "Hoje às 08:00");
}

TEST(Dates, LocalOffsetOfTheMomentAcrossADaylightSavingChange) {
    Language english("xx");
    ::setenv("TZ", "America/New_York", 1);  // the local zone as the program reads it
    // TZ is set only around this call. The clock keeps the zone it found, so the checks below hold
    // after the variable is gone.
    Clock march = system_clock();
    ::unsetenv("TZ");
    // ASSERT ends the test here on a null zone, because the next line dereferences it.
    ASSERT_NE(march.zone, nullptr);
    EXPECT_EQ(march.zone->name(), "America/New_York");
    march.now = *parse_rfc3339("2026-03-09T22:00:00Z");
    // The offset belongs to the moment being written, not to now: 20:00 UTC is 15:00 at UTC-5 on
    // the 7th and 16:00 at UTC-4 on the 9th.
    EXPECT_EQ(time_of_day("2026-03-07T20:00:00Z", march), "3:00 PM");  // EST, before the change
    EXPECT_EQ(time_of_day("2026-03-09T20:00:00Z", march), "4:00 PM");  // EDT
    // 04:30 UTC on the 8th is 23:30 on the 7th in New York. That is two local days before the 9th,
    // so the full date is shown instead of "Yesterday".
    EXPECT_EQ(message_timestamp("2026-03-08T04:30:00Z", march), "07/03/2026, 11:30 PM");
}

TEST(Dates, MarkupStyles) {
    const std::int64_t dec15 = 1797365040;  // 2026-12-15T20:04:00Z, a Tuesday
    {
        Language english("xx");
        EXPECT_EQ(markup_timestamp(dec15, 'D', kEvening), "December 15, 2026");
        EXPECT_EQ(markup_timestamp(dec15, 'F', kEvening), "Tuesday, December 15, 2026 3:04 PM");
        EXPECT_EQ(markup_timestamp(dec15, 'f', kEvening), "December 15, 2026 3:04 PM");
        // A style letter that isn't known gives the same text as 'f'.
        EXPECT_EQ(markup_timestamp(dec15, 'x', kEvening), "December 15, 2026 3:04 PM");
        // The short date in English markup has the month first, unlike the day-first date of
        // message_timestamp.
        EXPECT_EQ(markup_timestamp(dec15, 'd', kEvening), "12/15/2026");
        EXPECT_EQ(markup_timestamp(dec15, 't', kEvening), "3:04 PM");
        EXPECT_EQ(markup_timestamp(dec15, 'T', kEvening), "3:04:00 PM");
        // A moment millions of years away can't be written as a date, so the number itself comes
        // back, with its sign.
        EXPECT_EQ(markup_timestamp(99999999999999, 'D', kEvening), "99999999999999");
        EXPECT_EQ(markup_timestamp(-99999999999999, 'D', kEvening), "-99999999999999");
    }
    Language portuguese("pt-BR");
    EXPECT_EQ(markup_timestamp(dec15, 'D', kEvening), "15 de dezembro de 2026");
    EXPECT_EQ(markup_timestamp(dec15, 'F', kEvening), "terça-feira, 15 de dezembro de 2026 3:04 PM");
    EXPECT_EQ(markup_timestamp(dec15, 'd', kEvening), "15/12/2026");
}

TEST(Dates, PortuguesePatterns) {
    // Months count from 0 for January and weekdays from 0 for Monday, so 2 is "mar" and 5 is
    // "sáb".
    EXPECT_EQ(pt_br_date_format("%b", 2, 0), "mar");
    EXPECT_EQ(pt_br_date_format("%a", 0, 5), "sáb");
    EXPECT_EQ(pt_br_date_format("%B %Y", 13, 0), "fevereiro de %Y");  // month taken modulo 12
    // Only names and joining words are filled in here. Day, year and hour specifiers stay in the
    // result for a later formatting step, and the day moves before the month.
    EXPECT_EQ(pt_br_date_format("%b %-d, %Y at %H:%M", 11, 1), "%-d de dez de %Y às %H:%M");
    EXPECT_EQ(pt_br_date_format("%A %-d %B", 0, 6), "domingo %-d de janeiro");
    // Zero seconds is 1 January 1970. "%-d" drops the padding, while "%e" pads with a space, hence
    // the two spaces before the second 1.
    EXPECT_EQ(format_wall_time("%-d/%-m %e|%y %%", std::chrono::seconds(0)), "1/1  1|70 %");
}

// Calendar days as the date picker, the schedule dialog and event times show them.
TEST(Dates, CalendarDaysAndWeekdayHeadingsInTheInterfaceLanguage) {
    using namespace date::literals;
    const std::chrono::sys_days monday = date::sys_days(2026_y / date::December / 28);
    struct Case {
        const char* language;
        const char* pattern;
        const char* shown;
    };
    // In Portuguese "de" joins the parts only when the pattern is a bare day, month and year; with
    // a weekday in front, or without a day, the parts keep plain spaces.
    for (const auto& c : {Case{"xx", "%a %d %b %Y", "Mon 28 Dec 2026"}, Case{"pt-BR", "%a %d %b %Y", "seg 28 dez 2026"},
                          Case{"xx", "%-d %b %Y", "28 Dec 2026"}, Case{"pt-BR", "%-d %b %Y", "28 de dez de 2026"},
                          Case{"pt-BR", "%b %Y", "dez 2026"}, Case{"pt-BR", "%a %-d %b", "seg 28 dez"}}) {
        Language language(c.language);
        EXPECT_EQ(format_day(c.pattern, monday), c.shown) << c.language << " " << c.pattern;
    }
    {
        Language english("xx");
        // Headings count from Monday as 0, so 6 is Sunday.
        EXPECT_EQ(weekday_heading(0), "Mo");
        EXPECT_EQ(weekday_heading(6), "Su");
    }
    Language portuguese("pt-BR");
    EXPECT_EQ(weekday_heading(0), "seg");
    EXPECT_EQ(weekday_heading(5), "sáb");
    EXPECT_EQ(weekday_heading(6), "dom");
}

// Every other language writes dates in its own order and words from its
// locale data; the user's 12- or 24-hour choice holds in each.
TEST(Dates, OtherLanguagesWriteDatesInTheirOwnOrderAndWords) {
    using namespace date::literals;
    // Gives wall-clock time as a duration since 1970. No zone is involved, so hour 15 must be
    // written as 15 or as 3 PM.
    const auto wall = [](int hour, int minute) {
        return (date::sys_days(2026_y / date::December / 30) + std::chrono::hours(hour) + std::chrono::minutes(minute))
            .time_since_epoch();
    };
    struct Case {
        const char* language;
        std::vector<std::string> in_order;  // pieces that appear, in this order, in "%B %-d, %Y"
        // Left empty where the numeric form isn't checked, as for Korean.
        const char* numeric;                // "%d/%m/%Y"
    };
    const Case cases[] = {
        {"de", {"30", "Dezember", "2026"}, "30.12.2026"},
        {"fr", {"30", "décembre", "2026"}, "30/12/2026"},
        {"en-GB", {"30", "December", "2026"}, "30/12/2026"},
        {"ja", {"2026", "12", "30"}, "2026/12/30"},
        {"ru", {"30", "декабря", "2026"}, "30.12.2026"},
        {"ko", {"2026", "12", "30"}, ""},
    };
    for (const auto& c : cases) {
        Language language(c.language, true);
        const std::string long_date = format_local("%B %-d, %Y", wall(15, 7));
        // The search for each piece starts after the end of the one before, so a right word in the
        // wrong place fails. A missing piece leaves the position alone, and the later pieces are
        // still checked.
        std::size_t at = 0;
        for (const auto& piece : c.in_order) {
            const auto found = long_date.find(piece, at);
            EXPECT_NE(found, std::string::npos) << c.language << ": " << long_date << " lacks " << piece << " in its place";
            if (found != std::string::npos) at = found + piece.size();
        }
        if (*c.numeric) {
            EXPECT_EQ(format_local("%d/%m/%Y", wall(15, 7)), c.numeric) << c.language;
        }
        // Looks for the hour only, so the check doesn't depend on how a language separates hours
        // and minutes.
        EXPECT_NE(format_local("%H:%M", wall(15, 7)).find("15"), std::string::npos) << c.language;
        EXPECT_EQ(format_local("%H:%M", wall(15, 7)).find("PM"), std::string::npos) << c.language;
    }
    {
        Language german("de", true);
        // The number is 15:07 UTC on 30 December 2026.
        EXPECT_EQ(markup_timestamp(1798643220, 'd', clock_at("UTC", "2026-12-30T00:00:00Z")), "30.12.2026");
        EXPECT_EQ(weekday_heading(0), "Mo.");
        EXPECT_EQ(message_timestamp("2026-12-12T20:04:00Z", kEvening), "12.12.2026, 15:04");
    }
    {
        // The day and the time joined as each language joins them; embeds keep their one space.
        const std::pair<const char*, const char*> joined[] = {
            {"ja", "2026/12/12 15:04"}, {"ru", "12.12.2026, 15:04"}, {"pt-BR", "12/12/2026, 15:04"}, {"xx", "12/12/2026, 15:04"}};
        for (const auto& [code, text] : joined) {
            Language language(code, true);
            EXPECT_EQ(message_timestamp("2026-12-12T20:04:00Z", kEvening), text) << code;
        }
        Language japanese("ja", true);
        EXPECT_EQ(embed_timestamp("2026-12-12T20:04:00Z", kEvening), "2026/12/12 15:04");
    }
    {
        Language japanese("ja");  // twelve hours: the day period in Japanese, not "PM"
        // The pattern is asked for after the language and hour style are set, and 15:07 has to
        // come out as 3:07 with its day period.
        const std::string afternoon = format_local(short_time_pattern(), wall(15, 7));
        EXPECT_NE(afternoon.find("午後"), std::string::npos) << afternoon;
        EXPECT_NE(afternoon.find("3:07"), std::string::npos) << afternoon;
        EXPECT_EQ(weekday_heading(6), "日");
    }
    // English and Portuguese keep their own rules.
    Language english("en-US");
    EXPECT_EQ(format_local("%B %-d, %Y", wall(15, 7)), "December 30, 2026");
}

}  // namespace
