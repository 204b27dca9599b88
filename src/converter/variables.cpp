/*
 * Holds the one set of names that the converter's steps share.
 */
#include "converter/variables.h"

#include "textio/run_program.h"

namespace converter {

namespace {

Names the_names;

}  // namespace

Names& names() {
    return the_names;
}

void reset_program() {
    textio::reset_library();
    names() = Names();
}

Text work_file_name() {
    // Built anew on each call, so it follows the current prefix.
    return names().directory_prefix + "VELPANEL.TMP";
}

}  // namespace converter
