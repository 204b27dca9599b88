// The input line of prompt_input: editing by action codes.
#pragma once

#include <cstddef>
#include <string>

namespace textio {

/// An input line of at most 255 characters, edited in overwrite mode unless Insert is on.
class LineEditor {
  public:
    static constexpr std::size_t max_length = 255;

    enum class Outcome { edited, beep, accepted, broken, labels };

    /// Applies one key (an action code of textio/keys.h, or a byte to type).
    Outcome apply(int key);

    const std::string& line() const { return line_; }
    std::size_t position() const { return position_; }
    bool inserting() const { return inserting_; }

  private:
    bool type(unsigned char c);
    Outcome tab();
    void word_left();
    void word_right();
    void backspace();

    std::string line_;
    std::size_t position_ = 0;
    bool inserting_ = false;
};

}  // namespace textio
