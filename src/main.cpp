// velpanel: converts a screen file into its indexed target file.
#include "converter/program.h"
#include "textio/run_program.h"

int main(int argc, char** argv) {
    return textio::run_program(argc, argv, converter::main_program, converter::module_name);
}
