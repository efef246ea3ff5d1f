/*
 * Declares the read and write functions of every record in one list. The list is a macro that
 * applies another macro to each namespace and record name, and it is expanded twice: once to
 * forward-declare the structs, then to declare the overloads for them. Overload resolution on the
 * source and record types picks the right function, so generic code can call read_record without
 * naming the record. The structs are still incomplete here, which is enough for reference
 * parameters; code that touches a record's fields needs its definition as well.
 */
#pragma once
// One reader per record and input form. Records read their nested records
// through these, so each record's field table is compiled in its own file.

#include "discord/model/detail/text_source.hpp"
#include "discord/model/detail/value_source.hpp"

#include <boost/json/fwd.hpp>

#include <string>

// X(namespace, record) for every record with a field table.
#define DISCORD_MODEL_ALL_RECORDS(X)                                                                    \
    X(model, PrimaryGuild) X(model, AvatarDecoration) X(model, Nameplate) X(model, Collectibles)        \
    X(model, DisplayNameStyle) X(model, User) X(model, Attachment) X(model, ReactionEmoji)              \
    X(model, Reaction) X(model, StickerItem) X(model, ThreadMetadata) X(model, ForumTag)                \
    X(model, DefaultReaction) X(model, PermissionOverwrite) X(model, Channel) X(model, EmbedField)      \
    X(model, EmbedMedia) X(model, EmbedNamed) X(model, EmbedFooter) X(model, Embed)                     \
    X(model, SelectOption) X(model, UnfurledMedia) X(model, MediaItem) X(model, Component)              \
    X(model, PollMedia) X(model, PollAnswer) X(model, PollAnswerCount) X(model, PollResults)            \
    X(model, Poll) X(model, MessageCall) X(model, InteractionMetadata) X(model, IncomingReference)      \
    X(model, MessageSnapshot) X(model, PartialMember) X(model, Message) X(model, Role)                  \
    X(model, GuildEmoji) X(model, Sticker) X(model, GuildTag) X(model, Guild) X(model, GuildTrait)      \
    X(model, GuildProfile) X(model, ProfileEffectRef) X(model, ProfileMeta) X(model, ProfileMember)     \
    X(model, MutualGuild) X(model, ProfileBadge) X(model, ProfileGame) X(model, ProfileWidgetData)      \
    X(model, ProfileWidget) X(model, UserProfile) X(model, ConnectedAccount) X(model, ActivityEmoji)    \
    X(model, ActivityTimestamps) X(model, ActivityAssets) X(model, ActivityParty) X(model, Activity)    \
    X(model, ClientStatus) X(model, Relationship) X(model, AppInfo) X(model, Gif)                       \
    X(commerce, QuestApp) X(commerce, QuestAssets) X(commerce, QuestMessages)                           \
    X(commerce, QuestVideoAsset) X(commerce, QuestTaskAssets) X(commerce, QuestTask)                    \
    X(commerce, QuestTasks) X(commerce, QuestRewardMessages) X(commerce, QuestReward)                   \
    X(commerce, QuestRewards) X(commerce, QuestCta) X(commerce, QuestConfig) X(commerce, QuestProgress) \
    X(commerce, QuestUserStatus) X(commerce, Quest) X(commerce, QuestList) X(commerce, Money)           \
    X(commerce, CountryPrices) X(commerce, ShopPrice) X(commerce, ShopItem) X(commerce, ShopProduct)    \
    X(commerce, ShopCategory) X(commerce, Shop) X(commerce, SubscriptionItem) X(commerce, Subscription)

// X(model, User) becomes namespace discord::model { struct User; }. The macro opens the namespace
// itself, so the first argument must be a namespace directly under discord.
#define DISCORD_MODEL_FORWARD(ns, T) \
    namespace discord::ns {          \
    struct T;                        \
    }
// This has to be expanded at file scope. Inside discord::model::detail the same text would declare
// unrelated structs in a nested discord namespace, and the overloads below would not find the real
// ones.
DISCORD_MODEL_ALL_RECORDS(DISCORD_MODEL_FORWARD)
#undef DISCORD_MODEL_FORWARD

namespace discord::model::detail {

// Each reads one record (array or object form) at the source's position.
// The writers exist only for the records that have them (the message cache's
// records, the user's JSON object).
#define DISCORD_MODEL_DECLARE_READ(ns, T)                            \
    bool read_record(TextSource&, ::discord::ns::T&);                \
    bool read_record(OwnedSource&, ::discord::ns::T&);               \
    bool read_record(BorrowedSource&, ::discord::ns::T&);            \
    void write_record(std::string&, const ::discord::ns::T&);        \
    ::boost::json::object build_record(const ::discord::ns::T&);
// X(commerce, Quest) declares three readers, one per source type, and two writers, all taking
// ::discord::commerce::Quest. A declaration without a definition does no harm until it is used;
// calling a writer that a record lacks compiles and then fails at link time.
DISCORD_MODEL_ALL_RECORDS(DISCORD_MODEL_DECLARE_READ)
#undef DISCORD_MODEL_DECLARE_READ

}  // namespace discord::model::detail
