// Finds a screen of a VSF file by name and prints its lines: the way a program that shows
// screens uses the companion library, without the console.
//
//   find_screen MENU.VSF help
#include <velpanel/vsf.h>

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: find_screen FILE NAME\n";
        return 2;
    }
    try {
        vsf::File file(argv[1]);
        vsf::Index index = vsf::read_index(file);
        const vsf::Screen* screen = vsf::find_screen(index, argv[2]);
        if (screen == nullptr) {
            std::cerr << argv[1] << ": no screen named " << argv[2] << '\n';
            return 1;
        }
        for (const std::string& line : vsf::read_screen(file, *screen)) std::cout << line << '\n';
    } catch (const vsf::Error& error) {
        std::cerr << argv[1] << ": " << error.what() << '\n';
        return 2;
    }
    return 0;
}
