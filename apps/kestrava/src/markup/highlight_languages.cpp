// The language families: their tags, comment and quote settings, word lists
// and switches.

#include <array>
#include <string>

#include "markup/highlight.hpp"
#include "util/utf8.hpp"

namespace kestrava::highlight {
namespace {

// Splits at each single space and returns views into `list`, copying no characters, so the
// argument must outlive the result; the string literals passed here last for the whole program.
// Two spaces in a row would add an empty word, which matters where adjacent literals are joined:
// exactly one of them must carry the separating space. An empty list gives no words.
std::vector<std::string_view> words(std::string_view list) {
    std::vector<std::string_view> out;
    while (!list.empty()) {
        const auto space = list.find(' ');
        out.push_back(list.substr(0, space));
        // Without a further space the substr above has already taken the whole remainder, so the
        // last word is in; going on would add npos + 1, which wraps to 0, and loop forever.
        if (space == std::string_view::npos) break;
        list.remove_prefix(space + 1);
    }
    return out;
}

// Order counts, since the rules treat these characters as a priority list: double quote, single
// quote, then backtick.
constexpr std::string_view kAllQuotes = "\"'`";
constexpr std::string_view kDoubleSingle = "\"'";

// One set of words serves every tag in the first row of the table, so `func` is a keyword in a C
// block as much as in a Go one. A word added for one language affects all the others. `object`
// stands among both keywords and types, so its class depends on which list the scanner consults
// first.
LanguageRules c_family() {
    LanguageRules s;
    s.line_comments = {"//"};
    s.block_start = "/*";
    s.block_end = "*/";
    s.quotes = kAllQuotes;
    s.keywords = words(
        "auto break case catch class const constexpr continue default delete do else enum explicit extern for "
        "friend goto if inline namespace new operator private protected public return sizeof static struct switch "
        "template this throw try typedef typename union using virtual volatile while override final import package "
        "extends implements interface abstract synchronized throws instanceof var val fun when is in out object "
        "companion base readonly ref foreach get set async await lock params go func chan defer select range "
        "fallthrough map type");
    s.constants = words("true false null nullptr NULL nil iota");
    s.types = words(
        "int long short char float double void bool unsigned signed size_t uint8_t uint16_t uint32_t uint64_t "
        "int8_t int16_t int32_t int64_t string String boolean byte decimal object dynamic Integer Object Int Unit "
        "Any List error rune uint uint8 uint32 uint64 int8 int32 int64 float32 float64 std");
    s.builtins = words("printf scanf malloc free cout cin endl System Console println fmt make len append cap panic");
    s.definers = words("class struct interface enum func fun namespace");
    s.preprocessor = s.decorators = s.call_marking = true;
    return s;
}

LanguageRules script_family() {
    LanguageRules s;
    s.line_comments = {"//"};
    s.block_start = "/*";
    s.block_end = "*/";
    s.quotes = kAllQuotes;
    s.keywords = words(
        "as async await break case catch class const continue debugger default delete do else export extends "
        "finally for from function get if import in instanceof let new of return set static super switch this "
        "throw try typeof var void while with yield interface type enum implements private public protected "
        "readonly declare namespace abstract keyof");
    s.constants = words("true false null undefined NaN Infinity");
    s.types = words("string number boolean any unknown never object symbol bigint");
    s.builtins = words(
        "Object Array String Number Boolean Function Symbol Map Set WeakMap WeakSet Promise JSON Math Date RegExp "
        "Error TypeError console window document require module exports process globalThis setTimeout "
        "setInterval clearTimeout clearInterval parseInt parseFloat fetch");
    // These words are also in the keyword list, except that a definer announces a name: in `class
    // Foo` the word of interest is the one that follows.
    s.definers = words("function class interface enum type");
    s.decorators = s.call_marking = true;
    return s;
}

// The block markers stay empty, which turns block comments off, and `call_marking` keeps its
// default of false, unlike in the C, script, Rust and Lua rules.
LanguageRules python() {
    LanguageRules s;
    s.line_comments = {"#"};
    s.quotes = kDoubleSingle;
    s.keywords = words(
        "and as assert async await break class continue def del elif else except finally for from global if "
        "import in is lambda nonlocal not or pass raise return try while with yield match case self cls");
    s.constants = words("True False None");
    s.builtins = words(
        "print len range open str int float list dict set tuple bool type isinstance super enumerate zip map "
        "filter sorted sum min max abs input repr round any all iter next object Exception");
    s.definers = words("def class");
    s.decorators = true;
    return s;
}

LanguageRules rs_family() {
    LanguageRules s;
    s.line_comments = {"//"};
    s.block_start = "/*";
    s.block_end = "*/";
    s.quotes = kDoubleSingle;
    s.keywords = words(
        "as async await break const continue crate dyn else enum extern fn for if impl in let loop match mod move "
        "mut pub ref return self static struct super trait type union unsafe use where while yield");
    s.constants = words("true false");
    s.types = words("i8 i16 i32 i64 i128 isize u8 u16 u32 u64 u128 usize f32 f64 str char bool Box Option Result String Vec Self");
    s.builtins = words(
        "Copy Send Sized Sync Drop Fn FnMut FnOnce ToOwned Clone Debug PartialEq PartialOrd Eq Ord AsRef AsMut "
        "Into From Default Iterator Extend IntoIterator DoubleEndedIterator ExactSizeIterator SliceConcatExt "
        "ToString Some None Ok Err drop");
    s.definers = words("fn struct enum trait type union mod");
    s.rs_mode = s.call_marking = true;
    return s;
}

// Unix shells, PowerShell and batch files share these rules, hence `Write-Host` next to `echo`. No
// definers or types are set.
LanguageRules shell() {
    LanguageRules s;
    s.line_comments = {"#"};
    s.quotes = kDoubleSingle;
    s.keywords = words("if then else elif fi for while do done case esac in function return export local until select");
    s.constants = words("true false");
    s.builtins = words(
        "echo cd ls cat grep sed awk rm cp mv mkdir sudo apt npm pip cargo git curl chmod source exit read printf "
        "set unset Write-Host Get-ChildItem Set-Location");
    s.shell_variables = true;
    return s;
}

LanguageRules sql() {
    LanguageRules s;
    s.line_comments = {"--"};
    s.block_start = "/*";
    s.block_end = "*/";
    // Single quotes come first here, the reverse of the shared constants, as standard SQL writes
    // its string literals with them.
    s.quotes = "'\"";
    s.keywords = words(
        "select from where insert into values update set delete create table drop alter add join left right inner "
        "outer on as and or not null is in like order by group having limit offset distinct primary key foreign "
        "references index union all case when then else end exists default");
    s.constants = words("true false");
    s.types = words("int integer bigint text varchar char boolean date timestamp real float decimal serial blob");
    // The lists above hold lower-case spellings, while SQL is commonly typed in capitals; this
    // switch asks for `SELECT` to count as `select`. Words added here should stay in lower case
    // like the rest.
    s.case_insensitive = true;
    return s;
}

LanguageRules lua() {
    LanguageRules s;
    s.line_comments = {"--"};
    // The opener begins with the line-comment marker `--`, so text at `--[[` fits both settings. A
    // block comment results only if the block opener is tested before the line marker.
    s.block_start = "--[[";
    s.block_end = "]]";
    s.quotes = kDoubleSingle;
    s.keywords = words("and break do else elseif end for function goto if in local not or repeat return then until while");
    s.constants = words("true false nil");
    s.builtins = words(
        "print pairs ipairs type tostring tonumber require table string math game workspace script Instance "
        "Vector3 CFrame wait task pcall error setmetatable getmetatable select next");
    s.definers = words("function");
    s.call_marking = true;
    return s;
}

LanguageRules yaml() {
    LanguageRules s;
    s.line_comments = {"#"};
    s.quotes = kDoubleSingle;
    // YAML 1.1 reads yes, no, on and off as booleans, so they are listed with true and false.
    // There are no keywords; keys are left to `key_mode`.
    s.constants = words("true false null yes no on off");
    s.key_mode = true;
    return s;
}

LanguageRules configuration() {
    LanguageRules s;
    // Both markers are needed because the tags cover several formats: TOML and env files comment
    // with `#`, while ini files traditionally use `;`.
    s.line_comments = {"#", ";"};
    s.quotes = kDoubleSingle;
    s.constants = words("true false");
    s.key_mode = s.section_headers = true;
    return s;
}

// Plain JSON has no comments, but jsonc shares these rules and allows `//`. Strings take double
// quotes alone, as the JSON grammar demands.
LanguageRules json() {
    LanguageRules s;
    s.line_comments = {"//"};
    s.quotes = "\"";
    s.constants = words("true false null");
    s.key_mode = true;
    return s;
}

// The `//` marker serves scss and less, which share these rules with plain CSS. Keywords are
// stored without their leading sign: `media`, not `@media`.
LanguageRules stylesheet() {
    LanguageRules s;
    s.line_comments = {"//"};
    s.block_start = "/*";
    s.block_end = "*/";
    s.quotes = kDoubleSingle;
    s.keywords = words("important media import keyframes from to font-face supports");
    s.key_mode = true;
    return s;
}

struct Family {
    std::vector<std::string_view> tags;
    LanguageRules rules;
};

// Built on the first call, which C++ makes safe across threads, and constant afterwards. The
// vector never grows, so pointers to its rules stay valid until the program's static objects are
// destroyed. Each tag must be in lower case and belong to one row, because the lookup compares
// with a lowercased name and stops at the first match.
const std::vector<Family>& families() {
    static const std::vector<Family> table = {
        {words("c h cc cs c# kt go cpp c++ hpp cxx php ino java dart glsl hlsl swift scala csharp kotlin golang "
               "arduino"),
         c_family()},
        {words("js ts jsx tsx mjs cjs node javascript typescript"), script_family()},
        {words("py py3 gyp python python3"), python()},
        {words("rs rust"), rs_family()},
        {words("sh zsh bash ps1 bat cmd pwsh shell console powershell"), shell()},
        {words("sql mysql pgsql sqlite postgres"), sql()},
        {words("lua luau"), lua()},
        {words("yml yaml"), yaml()},
        {words("ini cfg env toml conf properties"), configuration()},
        {words("json jsonc"), json()},
        {words("css scss sass less"), stylesheet()},
    };
    return table;
}

}  // namespace

std::string normalized_tag(std::string_view tag) {
    std::string out(util::trim_white_space(tag));
    for (char& c : out) {
        // Bytes outside A to Z, including those of multi-byte UTF-8 characters, pass unchanged,
        // and the result does not depend on the locale: " C++ " becomes "c++".
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Walks the rows in order and compares whole names, so "Py " finds the Python rules but "pyx"
// finds nothing. No row holds an empty tag, so a blank one gives null as well. The returned
// pointer refers to the shared table: callers must not free it, and may keep it between calls.
const LanguageRules* language_for(std::string_view tag) {
    const std::string name = normalized_tag(tag);
    for (const auto& family : families()) {
        for (std::string_view t : family.tags) {
            if (t == name) return &family.rules;
        }
    }
    return nullptr;
}

}  // namespace kestrava::highlight
