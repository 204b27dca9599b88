/*
 * Applies one action code or typed byte at a time to the line, its edit position and the insert
 * state, and tells the caller by an Outcome what to show. Keys that type go through type(), which
 * holds the length limit. The position stays between 0 and the line's size, so that indexing,
 * inserting and erasing at it are valid. Enter leaves the text in place for the caller to read.
 */
#include "textio/console/line_editor.h"

#include "textio/console/keys.h"

namespace textio {

namespace {

constexpr std::size_t tab_width = 8;

// Words are runs of letters and digits; bytes past ASCII count as letters.
bool is_word_char(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 128;
}

}  // namespace

LineEditor::Outcome LineEditor::apply(int key) {
    switch (key) {
        case key::left:
            if (position_ > 0) --position_;
            break;
        case key::right:
            if (position_ == line_.size()) {
                // At the end of the line the key types a blank, so the position grows together
                // with the line; at 255 characters it beeps.
                inserting_ = false;
                return type(' ') ? Outcome::edited : Outcome::beep;
            }
            ++position_;
            break;
        case key::home:
            position_ = 0;
            break;
        case key::end:
            position_ = line_.size();
            break;
        case key::word_left:
            word_left();
            break;
        case key::word_right:
            word_right();
            break;
        case key::cut_to_end:
            line_.erase(position_);
            break;
        case key::escape:
        case key::erase_line:
            line_.clear();
            position_ = 0;
            break;
        case key::backspace:
            // Backspace and Delete return before the common ending, so inserting stays on while
            // text is corrected.
            backspace();
            return Outcome::edited;
        case key::del:
            if (position_ < line_.size()) line_.erase(position_, 1);
            return Outcome::edited;
        case key::tab:
            return tab();
        case key::insert:
            inserting_ = !inserting_;
            return Outcome::edited;
        // Changes nothing, so that after a line ended by CR LF the LF, which arrives as the first
        // byte of the next line, leaves no trace.
        case key::line_feed:
            return Outcome::edited;
        case key::enter:
            inserting_ = false;
            return Outcome::accepted;
        case key::break_key:
            return Outcome::broken;
        case key::labels:
            return Outcome::labels;
        case 0:
        case 7:
        case key::clear:
        case key::up:
        case key::down:
        case key::unknown:
            return Outcome::beep;
        default:
            // Typing takes a single byte, so codes outside 0 to 255 have to be turned away before
            // the cast.
            if (key < 0 || key > 255) return Outcome::beep;
            return type(static_cast<unsigned char>(key)) ? Outcome::edited : Outcome::beep;
    }
    // Every key that gets here moves the edit position or cuts the line: inserting ends.
    inserting_ = false;
    return Outcome::edited;
}

bool LineEditor::type(unsigned char c) {
    // Overwriting does not lengthen the line, so it still works at 255 characters; only an
    // insertion or an append can be refused.
    if (!inserting_ && position_ < line_.size()) {
        line_[position_++] = static_cast<char>(c);
        return true;
    }
    if (line_.size() >= max_length) return false;
    line_.insert(position_++, 1, static_cast<char>(c));
    return true;
}

LineEditor::Outcome LineEditor::tab() {
    // Types at least one blank: from position 3 it types five and stops at 8, and from 8 it goes
    // on to 16. In overwrite mode the blanks replace the characters they pass.
    do {
        if (!type(' ')) return Outcome::beep;
    } while (position_ % tab_width != 0);
    return Outcome::edited;
}

// Passes separators first and then the word, to stop at a word's first character: in "ab  cd", 6
// goes to 4 and 4 to 0.
void LineEditor::word_left() {
    auto at = [this](std::size_t i) { return static_cast<unsigned char>(line_[i]); };
    while (position_ > 0 && !is_word_char(at(position_ - 1))) --position_;
    while (position_ > 0 && is_word_char(at(position_ - 1))) --position_;
}

// Leaves the current word first and then the separators: in "ab  cd", 0 goes to 4, and 4 to the
// end.
void LineEditor::word_right() {
    auto at = [this](std::size_t i) { return static_cast<unsigned char>(line_[i]); };
    while (position_ < line_.size() && is_word_char(at(position_))) ++position_;
    while (position_ < line_.size() && !is_word_char(at(position_))) ++position_;
}

void LineEditor::backspace() {
    if (position_ > 0) {
        // The position moves back before the erase, so it names the character removed; at position
        // 0 the first character goes instead.
        line_.erase(--position_, 1);
    } else if (!line_.empty()) {
        line_.erase(0, 1);
    }
}

}  // namespace textio
