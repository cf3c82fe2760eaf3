/*
 * Turns JSON text into a tree while capping its nesting and putting failures into words. Parse
 * drives the library's SAX parser with LimitedDom, which counts levels as they open and close and
 * returns false to stop at one too many. Syntax errors arrive with a position, but a depth stop
 * does not, so Parse scans the text again to find it.
 */
#include "engine/core/JsonText.h"

#include <cmath>

#include "engine/core/BoundedFile.h"

namespace rl {

namespace {

using Json = nlohmann::json;
using DomParser = nlohmann::detail::json_sax_dom_parser<Json>;

// The library's tree builder, counting depth and keeping where a failure happened.
class LimitedDom : public DomParser {
public:
    // The false turns off throwing in the tree builder, so syntax errors show up as a failed
    // result.
    LimitedDom(Json& result, int maxDepth) : DomParser(result, false), maxDepth_(maxDepth) {}

    // The depth test runs first, so a refused level never reaches the tree builder.
    bool start_object(std::size_t n) { return Deeper() && DomParser::start_object(n); }
    bool start_array(std::size_t n) { return Deeper() && DomParser::start_array(n); }
    bool end_object() { return --depth_, DomParser::end_object(); }
    bool end_array() { return --depth_, DomParser::end_array(); }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        if (error_.empty()) error_ = "bad JSON at byte " + std::to_string(position) + ": " + e.what();
        return DomParser::parse_error(position, token, e);
    }
    void NoteDepthFailure(std::size_t position) {
        if (error_.empty() && tooDeep_)
            error_ = "bad JSON near byte " + std::to_string(position) + ": nested deeper than " + std::to_string(maxDepth_) + " levels";
    }
    const std::string& Error() const { return error_; }

private:
    bool Deeper() {
        // With a limit of 2, [[1]] passes and the third bracket of [[[1]]] is refused.
        if (++depth_ <= maxDepth_) return true;
        tooDeep_ = true;
        return false;
    }
    int maxDepth_;
    int depth_ = 0;
    bool tooDeep_ = false;
    std::string error_;
};

}  // namespace

std::optional<Json> JsonText::Parse(const std::string& text, std::string& error, int maxDepth) {
    Json result;
    LimitedDom dom(result, maxDepth);
    bool ok = false;
    try {
        ok = Json::sax_parse(text, &dom);
    } catch (const Json::exception& e) {
        error = std::string("bad JSON: ") + e.what();
        return std::nullopt;
    }
    if (ok && !dom.is_errored()) return result;
    // A refused level stops the parser without a position; find it by counting brackets.
    if (dom.Error().empty()) {
        // Brackets inside strings do not count, and an escaped quote does not end a string. For
        // [[[1]]] with a limit of 2 the scan stops at index 2, reported as byte 3.
        int depth = 0;
        bool inString = false, escaped = false;
        size_t at = 0;
        for (; at < text.size(); ++at) {
            char c = text[at];
            if (inString) {
                if (escaped) escaped = false;
                else if (c == '\\') escaped = true;
                else if (c == '"') inString = false;
            } else if (c == '"') inString = true;
            else if ((c == '[' || c == '{') && ++depth > maxDepth) break;
            else if (c == ']' || c == '}') --depth;
        }
        dom.NoteDepthFailure(at + 1);
    }
    error = dom.Error().empty() ? "bad JSON" : dom.Error();
    return std::nullopt;
}

std::optional<Json> JsonText::ReadFile(const std::string& path, std::string& error, int maxDepth) {
    std::string text;
    if (!BoundedFile::Read(path, text, error)) return std::nullopt;
    return Parse(text, error, maxDepth);
}

bool JsonText::ReadFloat(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // The bound lies just under the float maximum, so the cast cannot overflow. out is untouched
    // on failure.
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return false;
    out = float(d);
    return true;
}

}  // namespace rl
