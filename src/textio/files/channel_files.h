// Opening, closing and deleting: the channel operations that name files.
#pragma once

#include "textio/text/text.h"

namespace textio {

void open_input(const Text& name, int channel, const Where& where = Where::current());
void open_output(const Text& name, int channel, const Where& where = Where::current());
/// Until the output channel is closed, a signal that ends the program (SIGTERM, SIGHUP, SIGINT,
/// SIGQUIT, a crash) cuts its file to zero length, so that a half-written file cannot pass for
/// a whole one. A channel that is not open for output is ignored.
void empty_on_signal(int channel);
/// A channel that is not open is ignored.
void close_channel(int channel, const Where& where = Where::current());
void close_all(const Where& where = Where::current());
/// Deletes every ordinary file matching the name; wildcards allowed in its last component.
void delete_file(const Text& name, const Where& where = Where::current());

}  // namespace textio
