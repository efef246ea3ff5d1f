// Message text markup on random bytes: the parser and the code highlighter.
// Beyond not crashing: parsing is deterministic, every fenced block's code
// is a piece of the input, and the highlighter's spans are ordered,
// non-overlapping and inside the code.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "markup/highlight.hpp"
#include "markup/markdown.hpp"

namespace {

using namespace kestrava;

void require(bool condition) {
    if (!condition) std::abort();
}

constexpr std::string_view kTags[] = {"", "cpp", "py", "js", "rust", "json", "diff", "html", "sh", "sql", "ini",
                                      "yaml", "go", "x"};

void check_spans(std::string_view code, const std::vector<highlight::Span>& spans) {
    std::uint32_t previous_end = 0;
    for (const auto& span : spans) {
        require(span.start < span.end);
        require(span.end <= code.size());
        require(span.start >= previous_end);
        previous_end = span.end;
    }
}

void check_blocks(std::string_view text, const std::vector<markdown::Block>& blocks) {
    for (const auto& block : blocks) {
        if (const auto* code = std::get_if<markdown::Block::Code>(&block.value)) {
            require(text.find(code->code) != std::string_view::npos);
            check_spans(code->code, highlight::highlight(code->lang, code->code));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view tag = kTags[data[0] % std::size(kTags)];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const auto blocks = markdown::parse(text);
    require(markdown::parse(text) == blocks);
    check_blocks(text, blocks);
    check_spans(text, highlight::highlight(tag, text));
    return 0;
}
