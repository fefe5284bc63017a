/*
 * Turns a recording into lines of text and back, and computes the checksums that go with it.
 * RecordingWriter writes the header when it is made, then takes the frames in order, and end()
 * closes the text; writeRecording drives it from a whole Recording, and parseRecording reads the
 * result. Writer and parser both carry the last step, real time, clock and scale, so a frame line
 * names only what changed. The two must advance these values in exactly the same way, or a
 * recording would not come back bit for bit. stateChecksum and textChecksum supply the numbers
 * that show whether two runs agree.
 */
#include "app/recording.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/report.h"

namespace app {
namespace {

using Kind = engine::OutsideEvent::Kind;

// ---- text forms ----

// Keys and texts are written in quotes, byte for byte but for the quote, the backslash and the
// control characters, which are escaped (a text that is not UTF-8 comes back as it was).
std::string quote(std::string_view s) {
    std::string out = "\"";
    for (char c : s) engine::appendJsonChar(out, c);
    return out + '"';
}

// Reads a quoted string at the start of s; the rest of the line is left in s.
bool unquote(std::string_view& s, std::string& out) {
    if (s.empty() || s[0] != '"') return false;
    out.clear();
    // Starts behind the opening quote. Running out of text before a closing quote is a failure,
    // with out partly filled.
    for (std::size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            // Removes the closing quote as well, so a caller can tell by an empty s that nothing
            // follows the text.
            s.remove_prefix(i + 1);
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last character has nothing to escape.
        if (++i >= s.size()) return false;
        switch (s[i]) {
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            unsigned v = 0;
            if (i + 4 >= s.size() ||
                std::from_chars(s.data() + i + 1, s.data() + i + 5, v, 16).ptr != s.data() + i + 5)
                return false;
            // One code point of the Basic Multilingual Plane, in UTF-8.
            if (v < 0x80) {
                out += static_cast<char>(v);
            } else if (v < 0x800) {
                // For example 00e9 becomes the two bytes C3 A9: 0xE9 >> 6 is 3, and the low six
                // bits are 0x29.
                out += static_cast<char>(0xC0 | (v >> 6));
                out += static_cast<char>(0x80 | (v & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (v >> 12));
                out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (v & 0x3F));
            }
            // Moves to the last digit; the loop's own step then goes past it.
            i += 4;
            break;
        }
        default:
            return false;
        }
    }
    return false;
}

// parseRecording looks for these same words, so a change here needs one there, and recordings
// already written would no longer be read. "key escape" and the focus words are two words each to
// the parser.
std::string_view kindWord(Kind k) {
    switch (k) {
    case Kind::Down:
        return "down";
    case Kind::Move:
        return "move";
    case Kind::Up:
        return "up";
    case Kind::Back:
        return "key escape";
    case Kind::Pause:
        return "pause";
    case Kind::Resume:
        return "resume";
    case Kind::FocusLost:
        return "focus lost";
    case Kind::FocusGained:
        return "focus gained";
    case Kind::KeyDown:
        return "keydown";
    case Kind::KeyUp:
        return "keyup";
    case Kind::Stick:
        return "stick";
    }
    return "?";
}

// The writer adds X and Y for just these kinds, and the parser demands them for the same four.
bool hasPosition(Kind k) {
    return k == Kind::Down || k == Kind::Move || k == Kind::Up || k == Kind::Stick;
}

// Splits a line into words; a word starting with a quote runs to its closing quote.
std::vector<std::string_view> words(std::string_view line) {
    // The words are views into the line and keep their quotes and escapes, so unquote can read
    // them afterwards. The line: setting string "a b" "c" gives four words.
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        std::size_t start = i;
        if (line[i] == '"') {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // word.
            for (++i; i < line.size() && line[i] != '"'; ++i)
                if (line[i] == '\\') ++i;
            if (i < line.size()) ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        }
        // A backslash at the very end of an unclosed quote moves i one past the line, hence the
        // min.
        out.push_back(line.substr(start, std::min(i, line.size()) - start));
    }
    return out;
}

// The whole text has to be the number: an empty text, "12x", a leading blank or plus sign and a
// value out of range all fail. out may have been changed even then ("12x" leaves 12 in it), so use
// it only after true. The base counts for whole numbers only.
template <class T> bool number(std::string_view s, T& out, int base = 10) {
    const char* end = s.data() + s.size();
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = std::from_chars(s.data(), end, out);
    else
        r = std::from_chars(s.data(), end, out, base);
    return !s.empty() && r.ec == std::errc{} && r.ptr == end;
}

// The state's checksum runs after every frame of every windowed game, so it takes eight bytes
// a step (a multiply and a shift each).
struct WordHash {
    uint64_t h = 0x243F6A8885A308D3ull;
    // The multiply carries differences upwards and the shift brings them down again, so later
    // words mix with all of h. The result depends on the order of the words.
    void word(uint64_t v) {
        h = (h ^ v) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    template <class T> void value(T v) {
        static_assert(sizeof(T) <= 8 && std::is_trivially_copyable_v<T>);
        // Starting from zero gives the bytes that a smaller type leaves unused a fixed value.
        // Values are hashed by their bits, so 0.0 and -0.0 differ.
        uint64_t w = 0;
        std::memcpy(&w, &v, sizeof v);
        word(w);
    }
    void text(std::string_view s) {
        // The length goes first, so that "ab" then "c" does not hash like "a" then "bc".
        word(s.size());
        std::size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            word(w);
        }
        if (i < s.size()) {
            // The last one to seven bytes are filled up with zeros; the length hashed before tells
            // them from real zero bytes.
            uint64_t w = 0;
            std::memcpy(&w, s.data() + i, s.size() - i);
            word(w);
        }
    }
};

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        // Works a byte at a time, so unlike WordHash the result does not depend on the machine's
        // byte order.
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T> void value(T v) { bytes(&v, sizeof v); }
    void text(std::string_view s) {
        value(s.size());
        bytes(s.data(), s.size());
    }
};

} // namespace

// If a name occurs twice the first one counts; null means it is absent. The pointer leads into
// this recording's own list and lasts only as long as that entry does. file() works the same way.
const std::string* Recording::option(std::string_view name) const {
    for (auto& [n, v] : options)
        if (n == name) return &v;
    return nullptr;
}

const std::string* Recording::file(std::string_view name) const {
    for (auto& [n, v] : files)
        if (n == name) return &v;
    return nullptr;
}

RecordingWriter::RecordingWriter(const Recording& r, std::string& out)
    : header_(r), out_(out), clock_(r.clock) {
    // This has to be the first line: the parser checks it before it looks at anything else.
    out += fmt::format("quillory-recording {}\n", Recording::kFormat);
    out += fmt::format("version {}\n", r.version);
    out += fmt::format("recorded {}\n", r.window ? "window" : "headless");
    out += fmt::format("seed {}\n", r.seed);
    out += fmt::format("clock {}\n", r.clock);
    for (auto& [name, value] : r.options) {
        // Plain values as they are; one that could be misread (a line break, leading or trailing
        // blanks, a leading quote) in quotes.
        bool plain =
            std::none_of(value.begin(), value.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }) &&
            (value.empty() || (value.front() != ' ' && value.front() != '"' && value.back() != ' '));
        // An empty value leaves only the name, which the parser reads back as an empty value.
        out += "option " + name + (value.empty() ? "" : " " + (plain ? value : quote(value))) + "\n";
    }
    for (auto& [name, text] : r.files) {
        std::vector<std::string_view> lines;
        std::string_view rest = text;
        // A final line break does not start another line: "a\nb" and "a\nb\n" both give two lines,
        // and only the mark no-final-newline tells them apart. An empty file has no lines and no
        // mark.
        while (!rest.empty()) {
            std::size_t nl = rest.find('\n');
            lines.push_back(rest.substr(0, nl));
            rest = nl == rest.npos ? std::string_view{} : rest.substr(nl + 1);
        }
        bool eol = !text.empty() && text.back() == '\n';
        out +=
            fmt::format("file {} {}{}\n", name, lines.size(), eol || text.empty() ? "" : " no-final-newline");
        // The prefix and the line count keep the file's text apart from the recording's own lines,
        // even if it holds a word such as "end".
        for (auto l : lines) out += fmt::format("| {}\n", l);
    }
    for (auto& [key, value] : r.settings) {
        // The type is written out because the number alone would not tell int 1 from float 1. fmt
        // writes a float in the shortest form that reads back as the same value.
        if (auto* i = std::get_if<int32_t>(&value)) out += fmt::format("setting int {} {}\n", quote(key), *i);
        if (auto* f = std::get_if<float>(&value)) out += fmt::format("setting float {} {}\n", quote(key), *f);
        if (auto* s = std::get_if<std::string>(&value))
            out += fmt::format("setting string {} {}\n", quote(key), quote(*s));
    }
    // A watch from frame 1 covers the whole run and needs no line.
    if (r.watchFrom > 1) out += fmt::format("watch-from {}\n", r.watchFrom);
    out += "# frame N OBJECTS FIGURES [dt STEP] [real SECONDS] [clock SECONDS] [scale TEXTS]\n";
    out += "#   the checksums of the objects and of the game's figures after the frame (- - when they\n";
    out += "#   were not taken); a missing step repeats the last one, real time then advances by the\n";
    out += "#   step, the clock and the scale texts are laid out at stand.\n";
    out += "# repeat K: K more frames like that, without events or checksums.\n";
    out += "# The frame's events follow it.\n";
}

// Has to run before another frame line or the end line is written, since a repeat refers to the
// frame line above it.
void RecordingWriter::flushRepeats() {
    if (repeats_) out_ += fmt::format("repeat {}\n", repeats_);
    repeats_ = 0;
}

void RecordingWriter::frame(const RecordedFrame& f, const RecordedEvent* events) {
    std::string& out = out_;
    const std::size_t n = ++frames_;
    // A frame that only lets the time run on as the one before did is counted, not written.
    if (n > 1 && !f.summed && f.events == 0 &&
        std::bit_cast<uint32_t>(f.dt) == std::bit_cast<uint32_t>(dt_) &&
        std::bit_cast<uint64_t>(f.realtime) == std::bit_cast<uint64_t>(real_ + dt_) && f.clock == clock_ &&
        f.rasterScale == scale_) {
        // Steps and times were compared by their bits, and real_ + dt_ is the same sum the parser
        // makes for a repeat, so the frames left out come back exactly. The first frame is always
        // written, because the parser accepts no repeat before it.
        real_ = f.realtime;
        time_ += dt_;
        ++repeats_;
        return;
    }
    flushRepeats();
    if (f.summed)
        out += fmt::format("frame {} {:08x} {:08x}", n, f.objects, f.figures);
    else
        out += fmt::format("frame {} - -", n);
    if (std::bit_cast<uint32_t>(f.dt) != std::bit_cast<uint32_t>(dt_)) out += fmt::format(" dt {}", f.dt);
    dt_ = f.dt;
    // This is the time the parser works out when no real value is given. After 2 s with a step of
    // 0.5 it expects 2.5, so a frame at 2.5 needs nothing and one at 3 gets "real 3".
    real_ += dt_;
    if (std::bit_cast<uint64_t>(f.realtime) != std::bit_cast<uint64_t>(real_))
        out += fmt::format(" real {}", f.realtime);
    // Goes on from the frame's own time, so a difference is written once and does not add up over
    // later frames.
    real_ = f.realtime;
    if (f.clock != clock_) out += fmt::format(" clock {}", f.clock);
    clock_ = f.clock;
    if (f.rasterScale != scale_) out += fmt::format(" scale {}", f.rasterScale);
    scale_ = f.rasterScale;
    out += '\n';
    // The steps add up here apart from real time. The four decimals for events are cut and not
    // rounded: 1.23456 gives 1.2345, where rounding would give 1.2346.
    time_ += dt_;
    // The time as a script would give it: never past the frame's own time.
    double at = std::floor(time_ * 1e4) / 1e4;
    const auto& notes = header_.notes;
    for (uint32_t k = 0; k < f.events; ++k, ++event_) {
        // event_ counts through the whole run, so a note with number 7 comes out just before the
        // eighth event. note_ only moves forward, so the notes must be in the order of their
        // events.
        for (; note_ < notes.size() && notes[note_].first <= event_; ++note_)
            out += "# " + notes[note_].second + "\n";
        const RecordedEvent& e = events[k];
        out += fmt::format("at {:.4f} {}", at, kindWord(e.kind));
        if (e.kind == Kind::KeyDown || e.kind == Kind::KeyUp)
            out += fmt::format(" {}", engine::keyName(e.key));
        if (hasPosition(e.kind)) out += fmt::format(" {} {}", e.position.x, e.position.y);
        out += '\n';
    }
}

// The count includes the repeated frames. The parser refuses a text without this line, which is
// how a recording that was cut off is noticed.
void RecordingWriter::end(uint64_t dumpChecksum) {
    flushRepeats();
    out_ += fmt::format("end {} {:016x}\n", frames_, dumpChecksum);
}

std::string writeRecording(const Recording& r) {
    std::string out;
    RecordingWriter w(r, out);
    std::size_t ev = 0;
    for (const RecordedFrame& f : r.frames) {
        // A frame never claims more events than the recording has.
        RecordedFrame g = f;
        // With three events left, a frame claiming five gets three and the frames after it get
        // none, so the pointer below stays within the list.
        g.events = static_cast<uint32_t>(std::min<std::size_t>(f.events, r.events.size() - ev));
        w.frame(g, r.events.data() + ev);
        ev += g.events;
    }
    w.end(r.dumpChecksum);
    return out;
}

// Reads line by line and returns either the whole recording or one message for the first mistake,
// most of them with the line number. Header lines come first, then frames with their events, then
// the end line.
std::variant<Recording, std::string> parseRecording(const std::string& text) {
    Recording r;
    std::size_t pos = 0;
    int lineNo = 0;
    bool crlf = false;
    // Gives a view into text without the line end and counts the line for the messages. A last
    // line without a line break is read too.
    auto nextLine = [&](std::string_view& line) {
        if (pos >= text.size()) return false;
        std::size_t nl = text.find('\n', pos);
        line = std::string_view(text).substr(pos, nl == text.npos ? text.npos : nl - pos);
        pos = nl == text.npos ? text.size() : nl + 1;
        // A recording that went through a program writing CRLF line ends reads all the same: the
        // first line says which ends the recording has.
        if (lineNo == 0) crlf = !line.empty() && line.back() == '\r';
        // Just one carriage return is taken off, and only if the first line had one. A recording
        // with plain line ends therefore keeps a carriage return that belongs to an embedded file.
        if (crlf && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++lineNo;
        return true;
    };
    auto fail = [&](const std::string& why) { return "line " + std::to_string(lineNo) + ": " + why; };
    // Whatever the recording says is repeated escaped and cut: a shared file is not to be trusted.
    auto q = [](std::string_view s) { return engine::quoteInput(s, 60); };

    std::string_view line;
    // 19 is the length of the word with its blank; what follows is the format number.
    if (!nextLine(line) || line.substr(0, 19) != "quillory-recording ")
        return std::string("not a recording (it does not start with \"quillory-recording\")");
    int format = 0;
    // Older formats are still read: the dashes for missing checksums and the repeat lines are
    // accepted from format 2 on.
    if (!number(line.substr(19), format) || format < 1 || format > Recording::kFormat)
        return fail("a recording format this build cannot read (" + q(line.substr(19)) + ")");

    bool ended = false, inFrames = false;
    bool sawVersion = false, sawSeed = false, sawClock = false;
    // These carry over from frame to frame, as the writer's do. The scale starts at 1, so a
    // recording whose texts stay at that scale need not name it.
    float dt = 0, scale = 1;
    double real = 0;
    int64_t clock = 0;
    while (nextLine(line)) {
        auto w = words(line);
        // Notes are written as comments, so they are skipped here and do not come back in the
        // parsed recording. Blank lines and comments are allowed even after the end line.
        if (w.empty() || w[0][0] == '#') continue;
        if (ended) return fail("text after the end line");
        const std::string_view key = w[0];
        if (key == "frame") {
            if (!inFrames) {
                if (!sawVersion || !sawSeed || !sawClock)
                    return fail("the version, seed or clock line is missing");
                inFrames = true;
                // Set once, at the first frame: the header's clock holds until a frame names
                // another.
                clock = r.clock;
            }
            RecordedFrame f;
            int64_t n = 0;
            // After the four fixed words come pairs of name and value, so the count must be even:
            // 4 or 6 words pass, 5 do not.
            if (w.size() >= 4 && format >= 2 && w[2] == "-" && w[3] == "-") {
                f.summed = false;
                if (w.size() % 2 != 0 || !number(w[1], n)) return fail("expected \"frame N - - ...\"");
            } else if (w.size() < 4 || w.size() % 2 != 0 || !number(w[1], n) ||
                       !number(w[2], f.objects, 16) || w[2].size() != 8 || !number(w[3], f.figures, 16) ||
                       w[3].size() != 8) {
                return fail("expected \"frame N OBJECTS FIGURES ...\"");
            }
            if (r.frames.size() >= Recording::kMaxFrames)
                return fail("more frames than a recording may hold");
            // Numbers must run without a gap, so a lost or doubled line shows up at once. Repeated
            // frames count too: after frame 1 and "repeat 3", frame 5 is due.
            if (n != static_cast<int64_t>(r.frames.size()) + 1)
                return fail(fmt::format("frame {} where frame {} was due", n, r.frames.size() + 1));
            bool haveDt = false, haveReal = false;
            // A known name with a bad value fails its own test and falls through to the error at
            // the bottom, like an unknown name. The step, clock and scale stay in force for later
            // frames.
            for (std::size_t i = 4; i + 1 < w.size(); i += 2) {
                if (w[i] == "dt" && number(w[i + 1], dt) && std::isfinite(dt) && dt >= 0)
                    haveDt = true;
                else if (w[i] == "real" && number(w[i + 1], f.realtime) && std::isfinite(f.realtime))
                    haveReal = true;
                else if (w[i] == "clock" && number(w[i + 1], clock))
                    continue;
                else if (w[i] == "scale" && number(w[i + 1], scale) && scale > 0 && std::isfinite(scale))
                    continue;
                else
                    return fail("bad frame value \"" + q(w[i]) + " " + q(w[i + 1]) + "\"");
            }
            if (r.frames.empty() && !haveDt) return fail("the first frame needs its time step");
            f.dt = dt;
            // The step is added first and a given time then replaces the sum, just as the writer
            // works it out. From 10 s a step of 0.5 gives 10.5 unless the line says otherwise.
            real += dt;
            if (haveReal) real = f.realtime;
            f.realtime = real;
            f.clock = clock;
            f.rasterScale = scale;
            r.frames.push_back(f);
        } else if (key == "repeat" && format >= 2) {
            std::size_t k = 0;
            if (r.frames.empty()) return fail("a repeat before the first frame");
            if (w.size() != 2 || !number(w[1], k) || k < 1) return fail("expected \"repeat K\"");
            // Compared by subtraction, because adding a huge k to the size could overflow. The
            // frame count cannot exceed the limit here, so the difference is not negative.
            if (k > Recording::kMaxFrames - r.frames.size())
                return fail("more frames than a recording may hold");
            // The copy keeps step, clock and scale. Checksums and events belong to the written
            // frame alone and are cleared.
            RecordedFrame f = r.frames.back();
            f.summed = false;
            f.objects = f.figures = 0;
            f.events = 0;
            for (std::size_t i = 0; i < k; ++i) {
                real += f.dt;
                f.realtime = real;
                r.frames.push_back(f);
            }
        } else if (key == "at") {
            if (r.frames.empty()) return fail("an event before the first frame");
            double at = 0;
            if (w.size() < 3 || !number(w[1], at)) return fail("expected \"at SECONDS EVENT\"");
            RecordedEvent e{};
            std::string_view verb = w[2];
            // The number of words the event may have. Each form with arguments raises it, and the
            // check after the branches refuses anything beyond it.
            std::size_t used = 3;
            if (verb == "down" || verb == "move" || verb == "up" || verb == "stick") {
                e.kind = verb == "down"   ? Kind::Down
                         : verb == "move" ? Kind::Move
                         : verb == "up"   ? Kind::Up
                                          : Kind::Stick;
                if (w.size() < 5 || !number(w[3], e.position.x) || !number(w[4], e.position.y) ||
                    !std::isfinite(e.position.x) || !std::isfinite(e.position.y))
                    return fail(std::string(verb) + " needs X and Y");
                used = 5;
            } else if (verb == "key" && w.size() >= 4 && w[3] == "escape") {
                e.kind = Kind::Back; // the platform's back key, as recordings before keys wrote it
                used = 4;
            } else if ((verb == "keydown" || verb == "keyup") && w.size() >= 4) {
                auto key = engine::keyFromName(w[3]);
                if (!key) return fail("unknown key \"" + q(w[3]) + "\"");
                e.kind = verb == "keydown" ? Kind::KeyDown : Kind::KeyUp;
                e.key = *key;
                used = 4;
            } else if (verb == "pause" || verb == "resume") {
                e.kind = verb == "pause" ? Kind::Pause : Kind::Resume;
            } else if (verb == "focus" && w.size() >= 4 && (w[3] == "lost" || w[3] == "gained")) {
                e.kind = w[3] == "lost" ? Kind::FocusLost : Kind::FocusGained;
                used = 4;
            } else {
                return fail("unknown event \"" + q(verb) + "\"");
            }
            if (w.size() != used) return fail("unexpected \"" + q(w[used]) + "\"");
            // The event joins the last frame read; its time has to be a number but does not decide
            // the place. Events lie in one list and frames only count them: with counts 2 and 1,
            // the second frame owns the third event.
            r.events.push_back(e);
            ++r.frames.back().events;
        } else if (key == "end") {
            std::size_t n = 0;
            // The checksum must have all 16 digits, as a shortened one would still read as a
            // number.
            if (w.size() != 3 || !number(w[1], n) || !number(w[2], r.dumpChecksum, 16) || w[2].size() != 16)
                return fail("expected \"end FRAMES CHECKSUM\"");
            if (n != r.frames.size())
                return fail(
                    fmt::format("the end line counts {} frames, the recording has {}", n, r.frames.size()));
            ended = true;
        } else if (inFrames) {
            // This branch stands before the header's keys, so a header line after the first frame
            // is refused.
            return fail("unexpected \"" + q(key) + "\" among the frames");
        } else if (key == "version") {
            // Takes the rest of the line, so blanks within the version survive. The search starts
            // behind the seven letters of the key, or a version such as "ion" would be found
            // inside it.
            r.version = w.size() < 2 ? std::string() : std::string(line.substr(line.find(w[1], 7)));
            sawVersion = true;
        } else if (key == "recorded") {
            if (w.size() != 2 || (w[1] != "window" && w[1] != "headless"))
                return fail("expected \"recorded window\" or \"recorded headless\"");
            r.window = w[1] == "window";
        } else if (key == "seed") {
            if (w.size() != 2 || !number(w[1], r.seed)) return fail("expected \"seed N\"");
            sawSeed = true;
        } else if (key == "clock") {
            if (w.size() != 2 || !number(w[1], r.clock)) return fail("expected \"clock SECONDS\"");
            sawClock = true;
        } else if (key == "watch-from") {
            if (w.size() != 2 || !number(w[1], r.watchFrom) || r.watchFrom < 1)
                return fail("expected \"watch-from N\"");
        } else if (key == "option") {
            if (w.size() < 2) return fail("expected \"option NAME [VALUE]\"");
            // The search skips the key's six letters for the same reason. "option level 3" leaves
            // "3", and an option without a value leaves nothing.
            std::string_view rest = line.substr(line.find(w[1], 6) + w[1].size());
            while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
            std::string value(rest);
            // A plain value is taken as it stands; one that starts with a quote must be a complete
            // quoted text with nothing behind it.
            if (!rest.empty() && rest.front() == '"' && (!unquote(rest, value) || !rest.empty()))
                return fail("the option's value is not a whole quoted text");
            r.options.emplace_back(std::string(w[1]), std::move(value));
        } else if (key == "file") {
            std::size_t n = 0;
            if (w.size() < 3 || w.size() > 4 || !number(w[2], n) ||
                (w.size() == 4 && w[3] != "no-final-newline"))
                return fail("expected \"file NAME LINES\"");
            std::string content;
            // Holds the line of the recording where the file's text begins, in the same order as
            // r.files.
            r.fileLines.push_back(lineNo + 1);
            // Nothing is reserved for n beforehand, so an absurd count only runs to the end of the
            // text and fails there.
            for (std::size_t i = 0; i < n; ++i) {
                std::string_view l;
                if (!nextLine(l) || l.substr(0, 2) != "| ")
                    return fail("the file " + q(w[1]) + " is cut short");
                content += l.substr(2);
                // Lines before the last get their line break back; the last gets one only without
                // the mark. Two lines x and y with the mark give "x\ny".
                if (i + 1 < n || w.size() == 3) content += '\n';
            }
            r.files.emplace_back(std::string(w[1]), std::move(content));
        } else if (key == "setting") {
            // A quoted key or text counts as one word even with blanks in it, so there are four
            // words for every type.
            if (w.size() != 4) return fail("expected \"setting TYPE \\\"KEY\\\" VALUE\"");
            std::string name;
            std::string_view k = w[2];
            if (!unquote(k, name) || !k.empty()) return fail("the setting's key is not a quoted text");
            if (w[1] == "int") {
                int32_t v = 0;
                if (!number(w[3], v)) return fail("not an int32: " + q(w[3]));
                r.settings.emplace_back(name, v);
            } else if (w[1] == "float") {
                float v = 0;
                if (!number(w[3], v)) return fail("not a float: " + q(w[3]));
                r.settings.emplace_back(name, v);
            } else if (w[1] == "string") {
                std::string v;
                std::string_view s = w[3];
                if (!unquote(s, v) || !s.empty()) return fail("the setting's value is not a quoted text");
                r.settings.emplace_back(name, std::move(v));
            } else {
                return fail("unknown setting type \"" + q(w[1]) + "\"");
            }
        } else {
            return fail("unknown line \"" + q(key) + "\"");
        }
    }
    if (!ended)
        return "the recording is cut short: it has no end line (" + std::to_string(r.frames.size()) +
               " frames read)";
    // Can only be checked here, because the line stands in the header, before the number of frames
    // is known.
    if (r.watchFrom > static_cast<int64_t>(r.frames.size()) && !r.frames.empty())
        return std::string("watch-from points past the last frame");
    return r;
}

// Hashes the bytes alone, without their length. It is used for the dump, whose checksum stands on
// the end line.
uint64_t textChecksum(std::string_view text) {
    Fnv f;
    f.bytes(text.data(), text.size());
    return f.h;
}

// Returns two sums, so a difference can be put down to the objects or to the game's figures. It
// only reads: summing must not alter the run, since not every frame is summed. Objects are hashed
// in the scene's order, so the same objects in another order give another sum.
StateChecksum stateChecksum() {
    using namespace engine;
    WordHash f;
    f.value(Time::frameCount);
    f.value(Time::time);
    f.value(Time::fixedTime);
    Engine& e = Engine::get();
    Scene& s = e.scene();
    f.text(s.name());
    for (auto& o : s.objects()) {
        // An object waiting to be destroyed is left out of the sum.
        if (o->pendingDestroy()) continue;
        f.text(o->name());
        f.text(o->tag());
        f.value(o->layer());
        f.value(o->activeInHierarchy());
        Vec3 p = o->transform().position();
        // Coordinates go in by their bits, so even the smallest difference in a position changes
        // the sum.
        f.value(p.x);
        f.value(p.y);
        f.value(p.z);
        Transform* parent = o->transform().parent();
        // An object without a parent adds an empty text, so that every object adds the same number
        // of fields.
        f.text(parent ? parent->gameObject().name() : std::string_view{});
    }
    // The figures are what the rules decide: the random numbers drawn so far (the generator's next
    // number stands for its whole state) and the level's own figures; other sections go with the
    // objects.
    WordHash g;
    // The number is drawn from a copy; drawing from the generator itself would change what the
    // game gets next.
    std::mt19937_64 copy = Random::generator();
    g.value(copy());
    for (auto& [name, fn] : Report::sections()) {
        // Only the section named "game" goes with the figures. Names are hashed even where a
        // section has no function.
        WordHash& h = name == "game" ? g : f;
        h.text(name);
        if (fn) h.text(fn());
    }
    // Both halves are combined into the eight hex digits of a frame line: 0x0000000100000003 gives
    // 1 ^ 3 = 2.
    auto fold = [](uint64_t h) { return static_cast<uint32_t>(h ^ (h >> 32)); };
    return {fold(f.h), fold(g.h)};
}

} // namespace app
