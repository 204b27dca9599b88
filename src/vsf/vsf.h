// The companion library of velpanel: reads, checks and takes apart the VSF files that velpanel
// writes, and lints screen files before they are converted. This one header brings all of it.
//
// Reading a screen: open the file, read its index (the control lines only), find the screen by
// number or name, read its lines from its offset. Every failure is a vsf::Error whose message
// fits after the file's name.
//
//     #include <velpanel/vsf.h>
//
//     vsf::File file("MENU.VSF");
//     vsf::Index index = vsf::read_index(file);
//     if (const vsf::Screen* help = vsf::find_screen(index, "help")) {
//         for (const std::string& line : vsf::read_screen(file, *help)) use(line);
//     }
//
// Positions in the API are 0-based byte positions (ControlFields::start, File::read_at); the
// offset field written in the file counts from 1 and is shown so only by the vsf command.
//
// Threads: the library keeps state of its own for the whole process (the runtime library's text
// storage), so call it from one thread at a time. What it returns (Index, Screen, Problem,
// Finding) is plain data that any thread may read or copy, and a File may be moved to another
// thread between calls.
//
// Build with CMake (find_package(velpanel CONFIG REQUIRED), target velpanel::vsf) or pkg-config
// (pkg-config --cflags --libs velpanel); the headers need C++17.
#pragma once

#include "vsf/check.h"
#include "vsf/decode.h"
#include "vsf/error.h"
#include "vsf/extract.h"
#include "vsf/file.h"
#include "vsf/finding.h"
#include "vsf/index.h"
#include "vsf/lint.h"
#include "vsf/lint_codes.h"
#include "vsf/screen.h"
#include "vsf/version.h"
