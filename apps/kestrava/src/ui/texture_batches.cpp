#include "ui/texture_batches.hpp"

#include <imgui/imgui_internal.h>

namespace kestrava::ui {

namespace {

// The innermost open batch (widgets lay out on one thread per window).
thread_local TextureBatch* g_open = nullptr;

constexpr int kPasses = 4;
constexpr int kShapes = static_cast<int>(TextureBatch::Pass::shapes);

}  // namespace

TextureBatch::TextureBatch(ImDrawList& list) : list_(&list), outer_(g_open) {
    for (const TextureBatch* b = outer_; b; b = b->outer_)
        if (b->list_ == &list) {
            list_ = nullptr;
            return;
        }
    splitter_.Split(list_, kPasses);
    splitter_.SetCurrentChannel(list_, kShapes);
    current_ = kShapes;
    g_open = this;
}

TextureBatch::~TextureBatch() {
    if (!list_) return;
    splitter_.Merge(list_);
    g_open = outer_;
}

TextureBatch::Into::Into(ImDrawList& list, Pass pass) : batch_(nullptr) {
    // Inside the list's own channels (a hover card, columns) painting keeps
    // the order those channels give it.
    if (list._Splitter._Count > 1) return;
    for (TextureBatch* b = g_open; b; b = b->outer_)
        if (b->list_ == &list) {
            batch_ = b;
            break;
        }
    if (!batch_) return;
    previous_ = batch_->current_;
    batch_->current_ = static_cast<int>(pass);
    batch_->splitter_.SetCurrentChannel(batch_->list_, batch_->current_);
}

TextureBatch::Into::~Into() {
    if (!batch_) return;
    batch_->current_ = previous_;
    batch_->splitter_.SetCurrentChannel(batch_->list_, previous_);
}

}  // namespace kestrava::ui
