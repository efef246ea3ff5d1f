#include "ui/translate.hpp"

namespace kestrava::ui {

namespace {

Translator& installed() {
    static Translator translator;
    return translator;
}

}  // namespace

void set_translator(Translator translator) { installed() = std::move(translator); }

std::string tr(std::string_view english) {
    const Translator& t = installed();
    return t ? t(english) : std::string(english);
}

}  // namespace kestrava::ui
