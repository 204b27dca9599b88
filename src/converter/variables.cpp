#include "converter/variables.h"

namespace converter {

Names& names() {
    static Names n;
    return n;
}

PassState& passes() {
    static PassState p;
    return p;
}

void reset_variables() {
    names() = Names();
    passes() = PassState();
}

Text work_file_name() {
    return names().directory_prefix + "VELPANEL.TMP";
}

}  // namespace converter
