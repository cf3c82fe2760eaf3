/*
 * Reads JSON text into a Recipe in one pass, checking values as it goes. ParseRecipe handles the
 * top level and hands each entry of "layers" to ParseLayer, which calls itself for an instrument's
 * layers and leaves numbers, choices, time curves and note steps to small helpers. The helpers are
 * given the JSON path of what they read, so the first mistake throws through Fail with its exact
 * place. ParseRecipe catches that exception and turns it into a false result with an error text.
 */
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "tools/soundgen/Recipe.h"
#include "tools/soundgen/NoteName.h"

namespace soundgen {
namespace {

using Json = nlohmann::json;

// A type of its own lets ParseRecipe tell a mistake in the recipe's content from an exception
// raised by the JSON library.
struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn, it can end a function such as Choice that has no value left to return.
[[noreturn]] void Fail(const std::string& path, const std::string& what) { throw RecipeError(path + ": " + what); }

// One list serves tones, noises and sequences, so a key that belongs to another layer type passes
// the check: "bpm" on a tone is accepted but not read.
const std::vector<std::string> kLayerKeys = {"type", "gain", "start", "length", "envelope", "pulses", "filters", "freq",
                                             "ratio", "wave", "harmonics", "vibrato", "jitter", "color", "bpm",
                                             "stepsPerBeat", "steps", "gate", "instrument"};

// Refuses anything but an object, which the callers rely on before they look up members. A
// misspelt key is an error here; otherwise its default would silently take its place.
void CheckKeys(const Json& j, const std::string& path, const std::vector<std::string>& allowed) {
    if (!j.is_object()) Fail(path, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) Fail(path + "." + it.key(), "unknown key");
}

// A missing key yields the fallback as it is, without the range check; lo and hi are inclusive and
// apply only to a value that is present.
double Number(const Json& j, const std::string& key, const std::string& path, double fallback, double lo, double hi) {
    if (!j.contains(key)) return fallback;
    // On a const Json, operator[] requires the key to exist, so the contains test above has to
    // come first.
    const Json& v = j[key];
    if (!v.is_number()) Fail(path + "." + key, "expected a number");
    double d = v.get<double>();
    if (!(d >= lo && d <= hi)) Fail(path + "." + key, "expected a number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return d;
}

std::vector<double> Numbers(const Json& j, const std::string& path) {
    if (!j.is_array()) Fail(path, "expected a list of numbers");
    std::vector<double> out;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) Fail(path + "[" + std::to_string(i) + "]", "expected a number");
        out.push_back(j[i].get<double>());
    }
    return out;
}

// 440, [[0, 100], [0.5, 40]] or {"points": [...], "curve": "exp"}.
TimeValue Value(const Json& j, const std::string& path) {
    if (j.is_number()) return TimeValue::Constant(j.get<double>());
    TimeValue v;
    // Points at the list itself, which is either the whole value or its "points" member, so both
    // forms share the loop below.
    const Json* points = &j;
    if (j.is_object()) {
        CheckKeys(j, path, {"points", "curve"});
        if (!j.contains("points")) Fail(path, "expected \"points\"");
        points = &j["points"];
        std::string curve = j.value("curve", "linear");
        if (curve != "linear" && curve != "exp") Fail(path + ".curve", "expected \"linear\" or \"exp\"");
        v.exponential = curve == "exp";
    }
    // An empty list must not get through, because TimeValue reads its first and last point without
    // checking.
    if (!points->is_array() || points->empty()) Fail(path, "expected a number or a list of [seconds, value] pairs");
    // A new TimeValue already holds the point (0, 0), which would otherwise remain ahead of the
    // parsed ones.
    v.points.clear();
    for (size_t i = 0; i < points->size(); ++i) {
        const Json& p = (*points)[i];
        std::string at = path + "[" + std::to_string(i) + "]";
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) Fail(at, "expected [seconds, value]");
        double t = p[0].get<double>();
        // Strictly rising times keep the divisor t1 - t0 in TimeValue::At above zero. A sudden
        // jump therefore needs two close times, such as 0.5 and 0.501.
        if (!v.points.empty() && t <= v.points.back().first) Fail(at, "times must increase");
        v.points.emplace_back(t, p[1].get<double>());
    }
    return v;
}

// The presence of "points" selects a free curve; any other object is read as attack, decay,
// sustain and release. The two key sets don't mix: "attack" beside "points" is an unknown key.
Envelope ParseEnvelope(const Json& j, const std::string& path) {
    Envelope e;
    if (j.is_object() && j.contains("points")) {
        CheckKeys(j, path, {"points", "curve"});
        e.kind = Envelope::Kind::Points;
        e.shape = Value(j, path);
        return e;
    }
    CheckKeys(j, path, {"attack", "decay", "sustain", "release", "curve"});
    e.kind = Envelope::Kind::Adsr;
    // With an empty object these defaults give a 2 ms attack, no decay, full sustain and a 10 ms
    // release.
    e.attack = Number(j, "attack", path, 0.002, 0, 60);
    e.decay = Number(j, "decay", path, 0, 0, 60);
    e.sustain = Number(j, "sustain", path, 1, 0, 1);
    e.release = Number(j, "release", path, 0.01, 0, 60);
    std::string curve = j.value("curve", "linear");
    if (curve != "linear" && curve != "exp") Fail(path + ".curve", "expected \"linear\" or \"exp\"");
    e.exponential = curve == "exp";
    return e;
}

// Maps a string to an enum value through a table of names. A missing key gives the fallback, while
// a value that is not a string or not in the table fails with the accepted names in table order,
// as in "$.layers[0].color: expected one of: white, pink, brown".
template <class E>
E Choice(const Json& j, const std::string& key, const std::string& path, E fallback,
         const std::vector<std::pair<const char*, E>>& names) {
    if (!j.contains(key)) return fallback;
    std::string list;
    if (j[key].is_string())
        for (auto& [n, e] : names)
            if (j[key].get<std::string>() == n) return e;
    for (auto& [n, e] : names) list += std::string(list.empty() ? "" : ", ") + n;
    Fail(path + "." + key, "expected one of: " + list);
}

LayerSpec ParseLayer(const Json& j, const std::string& path, bool inInstrument);

// Flattens one string, or a list of strings, into a single run of steps: ["A2 . x", "C3"] becomes
// the four steps A2, ".", x and C3. List entries therefore only help to lay out a long pattern and
// have no meaning of their own.
std::vector<std::string> Steps(const Json& j, const std::string& path) {
    std::vector<std::string> out;
    // Only the space character separates steps, and runs of spaces count as one. A tab stays
    // inside its step, which then fails the note check below.
    auto split = [&](const std::string& s) {
        size_t i = 0;
        while (i < s.size()) {
            while (i < s.size() && s[i] == ' ') ++i;
            size_t b = i;
            while (i < s.size() && s[i] != ' ') ++i;
            if (i > b) out.push_back(s.substr(b, i - b));
        }
    };
    if (j.is_string()) split(j.get<std::string>());
    else if (j.is_array())
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_string()) Fail(path + "[" + std::to_string(i) + "]", "expected a string of steps");
            split(j[i].get<std::string>());
        }
    else Fail(path, "expected a string of steps or a list of them");
    if (out.empty()) Fail(path, "expected at least one step");
    for (const std::string& s : out) {
        // The frequency is thrown away: NoteFrequency serves only as a check here, and the step is
        // kept as text.
        double hz;
        if (s != "." && s != "x" && s != "X" && !NoteFrequency(s, hz))
            Fail(path, "\"" + s + "\" is not a note name (A4, C#3, Bb2), a hit (x, X) or a rest (.)");
    }
    return out;
}

// Reads one layer at the given path. The tone and noise fields are read whatever the type is, so a
// bad value there is an error even if the layer's type has no use for it.
LayerSpec ParseLayer(const Json& j, const std::string& path, bool inInstrument) {
    CheckKeys(j, path, kLayerKeys);
    LayerSpec l;
    l.type = Choice<LayerSpec::Type>(j, "type", path, LayerSpec::Type::Tone,
                                     {{"tone", LayerSpec::Type::Tone}, {"noise", LayerSpec::Type::Noise}, {"sequence", LayerSpec::Type::Sequence}});
    // Limits nesting to one level: a sequence holds instrument layers, and those cannot hold
    // further sequences, so the recursion below goes no deeper.
    if (inInstrument && l.type == LayerSpec::Type::Sequence) Fail(path + ".type", "an instrument cannot hold a sequence");
    l.gain = Number(j, "gain", path, 1, 0, 10);
    l.start = Number(j, "start", path, 0, 0, 600);
    // The default of -1 is the marker for running to the end of the sound, which is why the range
    // reaches below zero.
    l.length = Number(j, "length", path, -1, -1, 600);
    if (j.contains("envelope")) l.envelope = ParseEnvelope(j["envelope"], path + ".envelope");
    if (j.contains("pulses")) {
        const Json& p = j["pulses"];
        std::string pp = path + ".pulses";
        CheckKeys(p, pp, {"rate", "pattern", "decay", "depth"});
        // Giving the "pulses" object is what turns pulsing on; there is no separate switch, and
        // "rate" is the one member without a default.
        l.pulses.enabled = true;
        if (!p.contains("rate")) Fail(pp, "expected \"rate\"");
        l.pulses.rate = Value(p["rate"], pp + ".rate");
        if (p.contains("pattern")) l.pulses.pattern = Numbers(p["pattern"], pp + ".pattern");
        l.pulses.decay = Number(p, "decay", pp, 4, 0, 100);
        l.pulses.depth = Number(p, "depth", pp, 1, 0, 1);
    }
    if (j.contains("filters")) {
        if (!j["filters"].is_array()) Fail(path + ".filters", "expected a list of filters");
        for (size_t i = 0; i < j["filters"].size(); ++i) {
            const Json& f = j["filters"][i];
            std::string fp = path + ".filters[" + std::to_string(i) + "]";
            CheckKeys(f, fp, {"type", "cutoff", "q"});
            FilterSpec spec;
            spec.type = Choice<Biquad::Type>(f, "type", fp, Biquad::Type::Lowpass,
                                             {{"lowpass", Biquad::Type::Lowpass}, {"highpass", Biquad::Type::Highpass}, {"bandpass", Biquad::Type::Bandpass}});
            if (!f.contains("cutoff")) Fail(fp, "expected \"cutoff\"");
            spec.cutoff = Value(f["cutoff"], fp + ".cutoff");
            spec.q = Number(f, "q", fp, 0.7071, 0.05, 50);
            l.filters.push_back(spec);
        }
    }
    if (j.contains("freq")) l.freq = Value(j["freq"], path + ".freq");
    l.ratio = Number(j, "ratio", path, 1, 0.01, 100);
    l.wave = Choice<Oscillator::Wave>(j, "wave", path, Oscillator::Wave::Sine,
                                      {{"sine", Oscillator::Wave::Sine}, {"saw", Oscillator::Wave::Saw}, {"square", Oscillator::Wave::Square}, {"triangle", Oscillator::Wave::Triangle}});
    if (j.contains("harmonics")) l.harmonics = Numbers(j["harmonics"], path + ".harmonics");
    // An empty "vibrato" object still gives 5 Hz at depth 0.01, whereas leaving the key out keeps
    // the depth at 0. Jitter below works the same way.
    if (j.contains("vibrato")) {
        CheckKeys(j["vibrato"], path + ".vibrato", {"rate", "depth"});
        l.vibratoRate = Number(j["vibrato"], "rate", path + ".vibrato", 5, 0, 100);
        l.vibratoDepth = Number(j["vibrato"], "depth", path + ".vibrato", 0.01, 0, 1);
    }
    if (j.contains("jitter")) {
        CheckKeys(j["jitter"], path + ".jitter", {"rate", "amount"});
        l.jitterRate = Number(j["jitter"], "rate", path + ".jitter", 5, 0.01, 1000);
        l.jitterAmount = Number(j["jitter"], "amount", path + ".jitter", 0.01, 0, 1);
    }
    l.color = Choice<NoiseGenerator::Color>(j, "color", path, NoiseGenerator::Color::White,
                                            {{"white", NoiseGenerator::Color::White}, {"pink", NoiseGenerator::Color::Pink}, {"brown", NoiseGenerator::Color::Brown}});
    if (l.type == LayerSpec::Type::Sequence) {
        l.bpm = Number(j, "bpm", path, 120, 20, 400);
        // The conversion drops any fraction, so 2.5 steps per beat becomes 2.
        l.stepsPerBeat = int(Number(j, "stepsPerBeat", path, 4, 1, 16));
        if (!j.contains("steps")) Fail(path, "a sequence needs \"steps\"");
        l.steps = Steps(j["steps"], path + ".steps");
        l.gate = Number(j, "gate", path, 1, 0.05, 64);
        if (!j.contains("instrument") || !j["instrument"].is_array() || j["instrument"].empty())
            Fail(path + ".instrument", "a sequence needs a list of instrument layers");
        // Passing true applies the instrument rule to each inner layer, and the extended path
        // makes errors read like "$.layers[0].instrument[1].gain".
        for (size_t i = 0; i < j["instrument"].size(); ++i)
            l.instrument.push_back(ParseLayer(j["instrument"][i], path + ".instrument[" + std::to_string(i) + "]", true));
    }
    return l;
}

}  // namespace

// Fills a local Recipe and moves it into out only once everything has been read, so a failed parse
// leaves out unchanged; error is written only on failure.
bool ParseRecipe(const std::string& text, Recipe& out, std::string& error) {
    try {
        Json j = Json::parse(text);
        CheckKeys(j, "$", {"name", "sampleRate", "duration", "seed", "peak", "loop", "layers"});
        Recipe r;
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
            Fail("$.name", "expected the output name");
        r.name = j["name"].get<std::string>();
        // The name becomes part of the output path in main, so both kinds of slash are refused. So
        // is ".." anywhere in it, which also rules out "a..b".
        if (r.name.find_first_of("/\\") != std::string::npos || r.name.find("..") != std::string::npos)
            Fail("$.name", "a plain file name is expected, without folders");
        r.sampleRate = int(Number(j, "sampleRate", "$", 44100, 8000, 96000));
        r.duration = Number(j, "duration", "$", 1, 0.005, 120);
        // The parser stores whole numbers from 0 up as unsigned, so -1 and 1.0 are both refused
        // here. The value call below would convert them instead.
        if (j.contains("seed") && !j["seed"].is_number_unsigned()) Fail("$.seed", "expected a whole number >= 0");
        r.seed = j.value("seed", uint64_t(1));
        r.peak = Number(j, "peak", "$", 0.8, 0.01, 1);
        if (j.contains("loop")) {
            CheckKeys(j["loop"], "$.loop", {"mode", "seconds"});
            // A "loop" object without "mode" means crossfade; only leaving out "loop" altogether
            // keeps LoopSpec's None.
            r.loop.mode = Choice<LoopSpec::Mode>(j["loop"], "mode", "$.loop", LoopSpec::Mode::Crossfade,
                                                 {{"crossfade", LoopSpec::Mode::Crossfade}, {"wrap", LoopSpec::Mode::Wrap}});
            r.loop.seconds = Number(j["loop"], "seconds", "$.loop", 0.05, 0.001, r.duration / 2);
        }
        if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty()) Fail("$.layers", "expected a list of layers");
        for (size_t i = 0; i < j["layers"].size(); ++i)
            r.layers.push_back(ParseLayer(j["layers"][i], "$.layers[" + std::to_string(i) + "]", false));
        out = std::move(r);
        return true;
    } catch (const RecipeError& e) {
        error = e.what();
    } catch (const Json::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
    }
    return false;
}

}  // namespace soundgen
