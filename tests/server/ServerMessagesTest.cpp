// The server's refusals reach the player in the language the request asks for; the sentences the
// client matches by their text never change, and the catalogue knows every sentence handlers write.
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "ServerFixture.h"
#include "app/MessageCatalogue.h"

namespace vexaquz::server::test {
namespace {

namespace fs = std::filesystem;

const std::string kDenied = R"({"Message":"Authorization has been denied for this request."})";

class ServerMessagesTest : public ServerFixture {
protected:
    // An empty language sends no Accept-Language header at all, so the "" case tests a missing
    // header and not an empty one.
    Answer PostIn(const std::string& language, const std::string& key, const httplib::Params& form) {
        httplib::Headers h;
        if (!language.empty()) h.emplace("Accept-Language", language);
        return Parse(client_->Post(("/api/" + key).c_str(), h, form));
    }
};

TEST_F(ServerMessagesTest, ARefusalIsWordedInTheLanguageTheRequestAsksFor) {
    const std::string vi = "Thiết bị này không thể chơi ngay bằng tài khoản khách.";
    const std::string cn = "此设备无法以游客身份游戏。";
    const std::string tw = "此裝置無法以訪客身分遊戲。";
    const std::string en = "This device cannot play as a guest.";
    // Every case provokes the same refusal, so only the language choice can change the text. For
    // Chinese, the script or region decides: Hant and TW give the traditional text, SG and a bare
    // zh the simplified one. Where no supported language is left, English is used.
    const struct {
        const char* header;
        std::string expected;
    } cases[] = {
        {"vi", vi},
        {"zh-CN", cn},
        {"zh-TW", tw},
        {"zh", cn},
        {"zh-tw", tw},
        {"zh-Hant-HK", tw},
        {"zh-SG", cn},
        {"vi-VN", vi},
        {"en-US,en;q=0.9", en},
        {"fr", en},
        {"", en},
        {";;,,=q;q=,*;q=x", en},
        {"\xff\xfe garbage", en},
        {"en;q=0.5, vi;q=0.8", vi},         // by q-value, not by order
        {"fr, zh-TW;q=0.3, vi;q=0.2", tw},  // unknown tags are passed over
        {"vi;q=0, zh-CN", cn},              // q=0 refuses the language
        {"vi;q=0.7, zh-TW;q=0.7", vi},      // a tie keeps the header's order
        {"vi;q=2", en},                     // not a q-value
        {"*", en},
    };
    for (const auto& c : cases) {
        const Answer a = PostIn(c.header, "playNow", {{"deviceid", ""}});
        EXPECT_EQ(a.error, 1) << c.header;
        EXPECT_EQ(a.msg, c.expected) << "Accept-Language: " << c.header;
    }
    // The variable parts of a message are filled into its translation, untranslated.
    const Answer field = PostIn("vi", "playNow", {{"deviceid", "dev\xff"}});
    EXPECT_EQ(field.msg, "Trường \"deviceid\" có ký tự không đọc được.");
    // A new guest asks for the level 2 gift, which is refused; the 2 has to appear inside the
    // translated sentence.
    const std::string t = Guest("dev-messages");
    httplib::Headers h{{"Authorization", t}, {"Accept-Language", "zh-TW"}};
    const Answer level =
        Parse(client_->Post("/api/levelupRewardReceive", h, httplib::Params{{"level", "2"}, {"isAds", "0"}}));
    EXPECT_EQ(level.msg, "達到 2 級即可領取此禮物！") << level.body;
}

TEST_F(ServerMessagesTest, SentencesTheClientMatchesStayAsTheyAre) {
    // The invalid token makes both calls fail, and the bodies are compared whole, since a single
    // changed character would defeat a match by text.
    for (const char* language : {"vi", "zh-CN", "zh-TW", "en", "fr", ""}) {
        httplib::Headers h{{"Authorization", "garbage"}};
        if (*language) h.emplace("Accept-Language", language);
        EXPECT_EQ(client_->Get("/api/userBag", h)->body, kDenied) << language;
        EXPECT_EQ(client_->Post("/api/shopBuy", h, httplib::Params{{"shop_id", "101"}})->body, kDenied)
            << language;
        const auto captcha = client_->Get("/api/capchaQuz", h);
        // Only the beginning is compared, because the captcha data after it differs from call to
        // call.
        EXPECT_EQ(captcha->body.rfind(R"({"Message":"Success",)", 0), 0u) << language;
    }
    // The maker service's other messages are translated, in its own body shape.
    httplib::Headers vi{{"Accept-Language", "vi"}};
    // This service answers with a bare Message and no error field, so the raw body is compared;
    // Parse would leave msg empty.
    EXPECT_EQ(client_->Post("/api/signInQuz", vi, httplib::Params{{"username", ""}})->body,
              R"({"Message":"Sai tên đăng nhập hoặc mật khẩu!"})");
    // A client key stays a key: the game translates it itself.
    const auto brand = client_->Post("/api/signIn", vi, httplib::Params{{"username", ""}, {"password", ""}});
    EXPECT_EQ(Parse(brand).msg, "50_PopupContents/SI_FAIL");
}

// Every sentence a handler can send, as it stands in the sources.
std::set<std::string> MessagesInSources(const fs::path& dir) {
    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // Matches one C++ string literal and captures its contents. Backslash pairs are taken as a
    // unit, so an escaped quote does not end the match. The lit delimiter is needed because the
    // pattern itself contains a parenthesis followed by a quote.
    const std::regex literal(R"lit("((?:[^"\\]|\\.)*)")lit");
    // Drops each backslash and keeps the character after it, which suits escaped quotes and
    // backslashes; an escaped n would come out as a plain n.
    auto unescape = [](const std::string& s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i)
            out.push_back(s[i] == '\\' && i + 1 < s.size() ? s[++i] : s[i]);
        return out;
    };
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".cpp") continue;
        const std::string src = read(entry.path());
        const std::string file = entry.path().filename().string();
        // The arguments of each refusal: its literals (not those it compares with) and the
        // literals of the named constants it passes.
        const std::regex call(R"((Reply::Fail|Reply::MakerMessage|[^:\w]Message)\()");
        // The class in front of Message keeps out longer names that end in it and names qualified
        // with "::"; MakerMessage is matched by its own alternative.
        for (auto it = std::sregex_iterator(src.begin(), src.end(), call); it != std::sregex_iterator();
             ++it) {
            // The match already includes the opening parenthesis, so the scan starts behind it at
            // depth 1.
            size_t i = it->position() + it->length(), depth = 1;
            const size_t start = i;
            bool quoted = false;
            // Walks to the parenthesis that closes the call, ignoring those inside quotes. In
            // Fail(1, "a)") the first one is quoted and skipped, and the second brings depth to 0.
            // A backslash inside quotes skips the next character, so an escaped quote does not
            // toggle quoted.
            for (; i < src.size() && depth > 0; ++i) {
                if (src[i] == '\\' && quoted)
                    ++i;
                else if (src[i] == '"')
                    quoted = !quoted;
                else if (!quoted && src[i] == '(')
                    ++depth;
                else if (!quoted && src[i] == ')')
                    --depth;
            }
            const std::string args = src.substr(start, i - start);
            for (auto l = std::sregex_iterator(args.begin(), args.end(), literal);
                 l != std::sregex_iterator(); ++l) {
                const std::string before = args.substr(0, l->position());
                const auto last = before.find_last_not_of(" \n");
                // For an argument like x == "guest", the last character before the literal that is
                // no space or newline is the second "=", so the two characters ending there are
                // "==" and the literal is skipped: it is compared with, not sent.
                if (last != std::string::npos && last > 0 && before.substr(last - 1, 2) == "==") continue;
                found.insert(unescape((*l)[1].str()));
            }
            // Names such as kDenied are resolved by looking for their definition in the same
            // source file; a constant defined elsewhere adds nothing.
            const std::regex constant(R"(\bk[A-Z]\w*)");
            for (auto k = std::sregex_iterator(args.begin(), args.end(), constant);
                 k != std::sregex_iterator(); ++k) {
                std::smatch def;
                const std::regex definition("\\b" + k->str() + R"lit( = "((?:[^"\\]|\\.)*)")lit");
                if (std::regex_search(src, def, definition)) found.insert(unescape(def[1].str()));
            }
        }
        // Helpers whose answers handlers pass on as refusals.
        const std::string indirect = file == "AccountStore.cpp" || file == "PuzzleVerifier.cpp" ? "return \""
                                     : file == "AccountApi.cpp" ? "*error = \""
                                                                : "";
        if (indirect.empty()) continue;
        for (size_t at = src.find(indirect); at != std::string::npos; at = src.find(indirect, at + 1)) {
            std::smatch m;
            // The search text ends in the opening quote, so stepping back by one makes rest begin
            // on it: "return " plus the quote is 8 characters, and 7 is added. The match must then
            // start at position 0, or a later literal would be taken instead.
            const std::string rest = src.substr(at + indirect.size() - 1, 400);
            if (std::regex_search(rest, m, literal) && m.position() == 0) found.insert(unescape(m[1].str()));
        }
    }
    return found;
}

TEST(ServerMessageCatalogue, KnowsEverySentenceTheHandlersWrite) {
    const MessageCatalogue catalogue(VX_SOURCE_DATA_DIR "/server/messages.json");
    const std::set<std::string> sources =
        MessagesInSources(fs::path(VX_SOURCE_DATA_DIR) / ".." / "server" / "app");
    // Stops here if the scan breaks or reads the wrong folder, because the loops below would pass
    // on an empty set.
    ASSERT_GT(sources.size(), 60u) << "the source scan found too little";
    // Matched by the client or translated by the game itself: never in the catalogue.
    const std::set<std::string> asTheyAre = {"Success", "50_PopupContents/SI_FAIL"};
    for (const auto& s : asTheyAre) {
        // An exception has to be still in use by the sources. This keeps the list from going
        // stale, and the size comparison below subtracts its length.
        EXPECT_TRUE(sources.count(s)) << s;
        EXPECT_FALSE(catalogue.Has(s)) << s;
    }
    for (const auto& s : sources) {
        if (!asTheyAre.count(s)) {
            EXPECT_TRUE(catalogue.Has(s)) << "not in messages.json: " << s;
        }
    }
    // All other sentences were just looked up, so equal sizes rule out extra entries: 70 found
    // sentences with 2 exceptions would need exactly 68 in the catalogue.
    EXPECT_EQ(catalogue.Size(), sources.size() - asTheyAre.size())
        << "messages.json holds sentences no handler sends";
    for (const auto& s : sources) {
        if (catalogue.Has(s)) {
            // The English text must equal its key, so rewording a sentence means changing the
            // source, the key and the English entry together.
            EXPECT_EQ(catalogue.Translate(s, "en"), s) << s;
        }
    }
}

TEST(ServerMessageCatalogue, AnUnusableFileStopsTheStartWithItsFault) {
    const fs::path dir = fs::temp_directory_path() / ("vxmessages-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Each row pairs a file's text with a piece of the fault it must cause. In the last row only
    // the vi text lacks the {0} mark that the key and the other languages have.
    const struct {
        const char* text;  // null: no file
        const char* fault;
    } cases[] = {
        {nullptr, "cannot read"},
        {"{\"a\": ", "parse error"},
        {"[]", "not an object"},
        {R"({"Hi.": "Chào."})", "not an object"},
        {R"({"Hi.": {"en": "Hi.", "vi": "Chào.", "zh-CN": "你好。"}})", "no zh-TW text"},
        {R"({"Hi.": {"en": "Hi.", "vi": "", "zh-CN": "你好。", "zh-TW": "你好。"}})", "no vi text"},
        {R"({"Level {0}.": {"en": "Level {0}.", "vi": "Cấp.", "zh-CN": "{0} 级。", "zh-TW": "{0} 級。"}})",
         "the vi text has other {N} marks"},
    };
    for (const auto& c : cases) {
        const fs::path file = dir / "messages.json";
        // Removing the file first makes sure that the null case really finds none.
        fs::remove(file);
        if (c.text) std::ofstream(file) << c.text;
        try {
            MessageCatalogue catalogue(file.string());
            // Reached only if the constructor did not throw. ADD_FAILURE records this and lets the
            // remaining cases run.
            ADD_FAILURE() << "accepted: " << (c.text ? c.text : "no file");
        } catch (const std::runtime_error& e) {
            // The message has to name the file as well as the fault, so that whoever starts the
            // server knows what to mend.
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
    // The server itself refuses to start on such a seed.
    for (const auto& name : {"game-config.json", "shop.json", "events.json", "ads.json", "puzzles-seed.json"})
        fs::copy_file(fs::path(VX_SOURCE_DATA_DIR) / "server" / name, dir / name);
    // The other seed files were copied intact, which leaves this truncated catalogue as the one
    // broken file.
    std::ofstream(dir / "messages.json") << "{";
    ServerConfig config;
    config.port = 0;
    config.dataDir = (dir / "data").string();
    config.seedDir = dir.string();
    config.puzzleFile = (dir / "none.json").string();
    config.storageDir = (dir / "storage").string();
    // The constructor itself throws, so Start is never reached with such a seed.
    EXPECT_THROW(ServerApp app(config), std::runtime_error);
    fs::remove_all(dir);
}

TEST(ServerMessageCatalogue, AMessageOutsideTheCatalogueGoesOutInEnglish) {
    const MessageCatalogue catalogue(VX_SOURCE_DATA_DIR "/server/messages.json");
    // The unknown sentence falls back to its own text, yet its {0} is still filled in.
    EXPECT_EQ(catalogue.Translate("Not a known sentence {0}.", "vi", {"7"}), "Not a known sentence 7.");
    EXPECT_EQ(catalogue.Translate("You do not have enough gold.", "vi"), "Bạn không đủ vàng!");
    // The sentence is known but the language is not, which also ends in English.
    EXPECT_EQ(catalogue.Translate("You do not have enough gold.", "de"), "You do not have enough gold.");
    // Marks without an argument stay; an argument's own braces are not read again.
    EXPECT_EQ(MessageCatalogue::Format("{0} and {1}", {"{1}"}), "{1} and {1}");
}

}  // namespace
}  // namespace vexaquz::server::test
