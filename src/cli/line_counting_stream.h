#pragma once

#include <ostream>
#include <streambuf>

namespace ombrax {

// A stream that passes everything on to another and counts the lines it ends: the command line
// learns from it whether the board has already said why it failed.
class LineCountingStream final : public std::ostream {
  public:
    explicit LineCountingStream(std::ostream& target) : std::ostream(&buffer_), buffer_(target) {}

    long lines() const { return buffer_.lines; }

    // While muted, lines are counted but not passed on: a board that fails at every read of an
    // outage says so once.
    void set_muted(bool muted) { buffer_.muted = muted; }

    // The stream passed on to, for lines that are no board's and are told even while it is
    // muted (an alarm).
    std::ostream& target() { return buffer_.target; }

  private:
    struct Buffer final : std::streambuf {
        explicit Buffer(std::ostream& target) : target(target) {}

        int_type overflow(int_type c) override {
            if (traits_type::eq_int_type(c, traits_type::eof())) {
                return traits_type::not_eof(c);
            }
            const char ch = traits_type::to_char_type(c);
            lines += ch == '\n' ? 1 : 0;
            if (!muted) {
                target.put(ch);
            }
            return c;
        }
        std::streamsize xsputn(const char* text, std::streamsize count) override {
            for (std::streamsize i = 0; i < count; ++i) {
                lines += text[i] == '\n' ? 1 : 0;
            }
            if (!muted) {
                target.write(text, count);
            }
            return count;
        }
        int sync() override {
            target.flush();
            return 0;
        }

        std::ostream& target;
        long lines = 0;
        bool muted = false;
    };

    Buffer buffer_;
};

}  // namespace ombrax
