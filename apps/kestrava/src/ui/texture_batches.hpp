#pragma once
// Rows painted in passes by texture: images, then ImGui's shapes, then our
// text. Inside a batch, a list of N rows costs a few draw commands instead of
// several per row (an avatar, a dot, a name and glyphs each switch the
// texture). The price: everything in the batch stacks as images < shapes <
// text whatever order it was painted in, so use a batch only where a shape
// never covers text and an image never covers a shape (member rows, lists of
// people or channels); row fills (hover, selection) go into the backgrounds
// pass under everything. Inside the list's own channels (a hover card)
// painting keeps the order those channels give it.

#include <imgui/imgui.h>

namespace kestrava::ui {

class TextureBatch {
public:
    // Splits `list`; a batch already open on the same list makes this one do nothing.
    explicit TextureBatch(ImDrawList& list);
    // Merges the passes back into the list.
    ~TextureBatch();
    TextureBatch(const TextureBatch&) = delete;
    TextureBatch& operator=(const TextureBatch&) = delete;

    enum class Pass { backgrounds, images, shapes, text };

    // Whether any batch is open on this thread: without one, Into does nothing.
    static bool any_open() { return open_ != nullptr; }

    // Routes painting on `list` into one pass for its lifetime, when a batch
    // is open on that list; otherwise does nothing.
    // (With no batch open, as for most painting, it costs one test.)
    class Into {
    public:
        Into(ImDrawList& list, Pass pass) {
            if (open_) enter(list, pass);
        }
        ~Into() {
            if (batch_) leave();
        }
        Into(const Into&) = delete;
        Into& operator=(const Into&) = delete;

    private:
        void enter(ImDrawList& list, Pass pass);
        void leave();
        TextureBatch* batch_ = nullptr;
        int previous_ = 0;
    };

private:
    // The innermost open batch (widgets lay out on one thread per window).
    static inline constinit thread_local TextureBatch* open_ = nullptr;
    ImDrawList* list_;
    ImDrawListSplitter splitter_;
    TextureBatch* outer_;
    int current_ = 0;
};

}  // namespace kestrava::ui
