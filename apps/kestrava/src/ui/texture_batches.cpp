/*
 * Splits a draw list into four channels, one per pass, and merges them in pass order when the
 * batch ends. Open batches form a per-thread chain through outer_, so they must close in the
 * reverse order of opening. Into finds its list's batch on that chain, switches the channel and
 * later puts the previous one back.
 */
#include "ui/texture_batches.hpp"

#include <imgui/imgui_internal.h>

namespace kestrava::ui {

namespace {

constexpr int kPasses = 4;
constexpr int kShapes = static_cast<int>(TextureBatch::Pass::shapes);

}  // namespace

TextureBatch::TextureBatch(ImDrawList& list) : list_(&list), outer_(open_) {
    for (const TextureBatch* b = outer_; b; b = b->outer_)
        if (b->list_ == &list) {
            // A null list_ marks a batch that never joined the chain: its destructor neither
            // merges nor pops.
            list_ = nullptr;
            return;
        }
    splitter_.Split(list_, kPasses);
    splitter_.SetCurrentChannel(list_, kShapes);
    current_ = kShapes;
    open_ = this;
}

TextureBatch::~TextureBatch() {
    if (!list_) return;
    splitter_.Merge(list_);
    open_ = outer_;
}

void TextureBatch::Into::enter(ImDrawList& list, Pass pass) {
    // Inside the list's own channels (a hover card, columns) painting keeps
    // the order those channels give it.
    if (list._Splitter._Count > 1) return;
    for (TextureBatch* b = open_; b; b = b->outer_)
        if (b->list_ == &list) {
            batch_ = b;
            break;
        }
    if (!batch_) return;
    previous_ = batch_->current_;
    batch_->current_ = static_cast<int>(pass);
    batch_->splitter_.SetCurrentChannel(batch_->list_, batch_->current_);
}

void TextureBatch::Into::leave() {
    batch_->current_ = previous_;
    batch_->splitter_.SetCurrentChannel(batch_->list_, previous_);
}

}  // namespace kestrava::ui
