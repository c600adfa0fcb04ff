/*
 * Loads translated sentences from a JSON file, picks a language from an Accept-Language header and
 * fills numbered marks with arguments. The constructor refuses a file with a missing translation
 * or with marks that differ from the key's, so Translate can use an entry without checking it
 * again. MarkAt defines what a mark is for both that check and Format, which keeps the two in
 * agreement. ChooseLanguage is static and returns a spelling that Translate can match.
 */
#include "app/MessageCatalogue.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "app/FileUtil.h"
#include "common/NxUtf8.h"

namespace vexaquz::server {

namespace {

using json = nlohmann::json;

// The mark "{N}" (N of one or two digits) starting at text[i]: its closing brace's index with *n
// set, or npos.
size_t MarkAt(const std::string& text, size_t i, size_t* n) {
    if (text[i] != '{') return std::string::npos;
    size_t j = i + 1;
    // The bound lets j pass two digits at most: in "{123}" it stops at the 3, which is no closing
    // brace, so the text is not a mark.
    while (j < text.size() && j - i <= 2 && std::isdigit(static_cast<unsigned char>(text[j])))
        ++j;
    // Also turns down "{}" and a text that ends inside the mark; *n is then left unchanged.
    if (j == i + 1 || j >= text.size() || text[j] != '}') return std::string::npos;
    *n = std::stoul(text.substr(i + 1, j - i - 1));
    return j;
}

// The "{N}" marks a text holds, as numbers.
std::multiset<size_t> Marks(const std::string& text) {
    // A multiset counts repeats but not order: "{0} {0}" differs from "{0}", while "{1} {0}"
    // equals "{0} {1}", so a translation may reorder its parts.
    std::multiset<size_t> marks;
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (const size_t end = MarkAt(text, i, &n); end != std::string::npos) {
            marks.insert(n);
            i = end;
        }
    return marks;
}

// Returns a view into the caller's text, which must outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A q-value as the header grammar writes it: 0, 1, or 0.ddd / 1.000; -1 when it is not one.
double ParseQ(std::string_view v) {
    // Five characters are the longest form, as in "0.125".
    if (v.empty() || v.size() > 5 || (v[0] != '0' && v[0] != '1')) return -1;
    if (v.size() == 1) return v[0] - '0';
    if (v[1] != '.') return -1;
    // "0.85" adds 8 * 0.1 and 5 * 0.01 to 0. A value such as "1.5" passes the digit loop and is
    // turned down at the end for exceeding 1.
    double q = v[0] - '0', scale = 0.1;
    for (size_t i = 2; i < v.size(); ++i, scale /= 10) {
        if (!std::isdigit(static_cast<unsigned char>(v[i]))) return -1;
        q += (v[i] - '0') * scale;
    }
    return q > 1 ? -1 : q;
}

// The catalogue language a language tag stands for; empty when none.
std::string LanguageOfTag(const std::string& tag) {
    // Expects a lower-case tag. Without a hyphen, find gives npos and substr keeps the whole tag;
    // "en-gb" gives "en".
    const std::string primary = tag.substr(0, tag.find('-'));
    if (primary == "vi") return "vi";
    if (primary == "en") return "en";
    if (primary != "zh") return {};
    // Traditional script by name, or by the regions that write it.
    for (const char* traditional : {"-hant", "-tw", "-hk", "-mo"})
        if (tag.find(traditional) != std::string::npos) return "zh-TW";
    return "zh-CN";
}

}  // namespace

// Any fault in the content rejects the whole file, and the path is put before the message, since a
// parse error alone would not name the file.
MessageCatalogue::MessageCatalogue(const std::string& path) : source_(path) {
    const auto text = ReadWholeFile(path);
    if (!text) throw std::runtime_error("cannot read " + path);
    try {
        const json j = json::parse(*text);
        if (!j.is_object()) throw std::runtime_error("not an object of messages");
        for (const auto& [english, entry] : j.items()) {
            if (english.empty() || !NxSdk::NxUtf8::IsValid(english))
                throw std::runtime_error("an empty or unreadable key");
            if (!entry.is_object()) throw std::runtime_error("\"" + english + "\": not an object");
            const auto marks = Marks(english);
            auto& texts = texts_[english];
            // Texts are stored in the order of LANGUAGES, and Translate relies on the same index.
            for (size_t i = 0; i < LANGUAGES.size(); ++i) {
                const auto it = entry.find(LANGUAGES[i]);
                if (it == entry.end() || !it->is_string() || it->get<std::string>().empty())
                    throw std::runtime_error("\"" + english + "\": no " + LANGUAGES[i] + " text");
                texts[i] = it->get<std::string>();
                if (Marks(texts[i]) != marks)
                    throw std::runtime_error("\"" + english + "\": the " + LANGUAGES[i] +
                                             " text has other {N} marks than the key");
            }
        }
    } catch (const std::exception& e) {
        texts_.clear();
        throw std::runtime_error(path + ": " + e.what());
    }
}

// For "fr, en;q=0.5, zh-HK;q=0.8", fr is dropped as unknown, en enters with 0.5 and zh-TW with
// 0.8, so the result is zh-TW.
std::string MessageCatalogue::ChooseLanguage(std::string_view header) {
    struct Choice {
        std::string language;
        double q;
    };
    std::vector<Choice> choices;
    if (header.size() > 1024) header = header.substr(0, 1024);  // nobody needs more tags than that
    while (!header.empty()) {
        const size_t comma = header.find(',');
        std::string_view item = header.substr(0, comma);
        // After the last item there is no comma, and the emptied header ends the loop.
        header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
        const size_t semi = item.find(';');
        const std::string tag = Lower(Trim(item.substr(0, semi)));
        // A tag without a q counts as 1, the highest preference.
        double q = 1;
        if (semi != std::string_view::npos) {
            std::string_view params = item.substr(semi + 1);
            // Parameters other than q are skipped; if q appears twice, the last one counts.
            while (!params.empty()) {
                const size_t next = params.find(';');
                const std::string_view param = Trim(params.substr(0, next));
                params = next == std::string_view::npos ? std::string_view() : params.substr(next + 1);
                if (param.size() >= 2 && (param[0] == 'q' || param[0] == 'Q') && param[1] == '=')
                    q = ParseQ(Trim(param.substr(2)));
            }
        }
        if (q <= 0) continue;  // refused, or a q that is not one
        const std::string language = tag == "*" ? std::string(FALLBACK) : LanguageOfTag(tag);
        if (!language.empty()) choices.push_back({language, q});
    }
    // The sort must be stable so that equal q-values keep the header's order.
    std::stable_sort(choices.begin(), choices.end(),
                     [](const Choice& a, const Choice& b) { return a.q > b.q; });
    return choices.empty() ? std::string(FALLBACK) : choices.front().language;
}

std::string MessageCatalogue::Format(const std::string& text, const std::vector<std::string>& args) {
    if (args.empty()) return text;
    std::string out;
    out.reserve(text.size());
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Inserted arguments are not scanned again, so an argument containing "{1}" appears as it
        // is. A mark whose number has no argument is copied character by character.
        if (const size_t end = MarkAt(text, i, &n); end != std::string::npos && n < args.size()) {
            out += args[n];
            i = end;
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

std::string MessageCatalogue::Translate(const std::string& english, const std::string& language,
                                        const std::vector<std::string>& args) const {
    const auto it = texts_.find(english);
    // An unknown sentence is still sent, in English and with its marks filled.
    if (it == texts_.end()) return Format(english, args);
    // The match is exact, so "zh-tw" would miss "zh-TW" and fall through to the English key.
    for (size_t i = 0; i < LANGUAGES.size(); ++i)
        if (language == LANGUAGES[i]) return Format(it->second[i], args);
    return Format(english, args);
}

}  // namespace vexaquz::server
