// Opening, closing and deleting: the channel operations that name files.
#pragma once

#include "textio/text/text.h"

namespace textio {

void open_input(const Text& name, int channel, const Where& where = Where::current());
void open_output(const Text& name, int channel, const Where& where = Where::current());
/// A channel that is not open is ignored.
void close_channel(int channel, const Where& where = Where::current());
void close_all(const Where& where = Where::current());
/// Deletes every ordinary file matching the name; wildcards allowed in its last component.
void delete_file(const Text& name, const Where& where = Where::current());

}  // namespace textio
