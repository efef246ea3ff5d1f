#include <gtest/gtest.h>

#include <string>

#include "discord/model/commerce.hpp"
#include "read_forms.hpp"

using namespace discord::commerce;
using model_test::read_error;
using model_test::read_ok;

TEST(Commerce, DefaultsAndNulls) {
    EXPECT_EQ(read_ok<QuestList>("{}"), QuestList{});
    EXPECT_EQ(read_ok<Shop>("{}"), Shop{});
    EXPECT_EQ(read_ok<Subscription>("{}"), Subscription{});
    EXPECT_EQ(read_error<QuestList>(R"({"quests": null})"), "invalid type: null, expected a sequence");
    EXPECT_EQ(read_error<QuestList>(R"({"quests": [{"config": null}]})"), "invalid type: null, expected struct QuestConfig");
    auto quest = read_ok<QuestList>(R"({"quests": [{"user_status": null}]})").quests.at(0);
    EXPECT_EQ(quest, Quest{});
}

TEST(Commerce, MapsAndNumbers) {
    auto tasks = read_ok<QuestTasks>(R"({"tasks": {}})");
    EXPECT_TRUE(tasks.tasks.empty());
    EXPECT_EQ(read_error<QuestTasks>(R"({"tasks": []})"), "invalid type: sequence, expected a map");
    EXPECT_EQ(read_error<QuestTasks>(R"({"tasks": {"A": {"target": -1}}})"), "invalid value: integer `-1`, expected u64");
    EXPECT_EQ(read_error<QuestTasks>(R"({"tasks": {"A": {"target": 1.5}}})"),
              "invalid type: floating point `1.5`, expected u64");
    EXPECT_EQ(read_ok<QuestProgress>(R"({"value": 30})").value, 30.0);
    EXPECT_EQ(read_ok<QuestProgress>(R"({"value": 12.5})").value, 12.5);
    EXPECT_EQ(read_error<QuestProgress>(R"({"value": "30"})"), R"(invalid type: string "30", expected f64)");
    EXPECT_EQ(read_ok<QuestReward>(R"({"orb_quantity": null, "sku_id": null})"), QuestReward{});
    EXPECT_EQ(read_error<QuestReward>(R"({"orb_quantity": 1.5})"), "invalid type: floating point `1.5`, expected u64");
    EXPECT_EQ(read_error<ShopItem>(R"({"sku_id": null})"), "invalid type: null, expected a snowflake id");
    Money money{.amount = 499, .currency = "usd", .exponent = 2};
    EXPECT_EQ(read_ok<Money>(R"({"amount": 499, "currency": "usd", "exponent": 2})"), money);
    EXPECT_EQ(read_ok<Money>(R"([499, "usd", 2])"), money);
    EXPECT_EQ(read_error<Money>(R"({"amount": 4.99})"), "invalid type: floating point `4.99`, expected u64");
    EXPECT_EQ(read_error<ShopItem>(R"({"type": 256})"), "invalid value: integer `256`, expected u8");
    EXPECT_EQ(read_ok<ShopProduct>(R"({"type": 256})").type, 256U);
    EXPECT_EQ(read_error<Subscription>(R"({"status": -1})"), "invalid value: integer `-1`, expected u8");
    EXPECT_EQ(read_ok<ShopItem>(R"({"thumbnailpreviewsrc": "x"})").thumbnailPreviewSrc, std::nullopt);
    // A repeated map key in text keeps the value read last.
    auto status = QuestUserStatus::deserialize_json_str(R"({"progress": {"A": {"value": 1}, "A": {"value": 2}}})");
    EXPECT_EQ(status->progress.at("A").value, 2.0);
}
