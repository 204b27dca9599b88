#include "converter/variables.h"

namespace converter {

Names& names() {
    static Names n;
    return n;
}

void reset_variables() {
    names() = Names();
}

Text work_file_name() {
    return names().directory_prefix + "VELPANEL.TMP";
}

}  // namespace converter
