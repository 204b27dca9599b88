# The fuzz targets, one source each in fuzz/ with its seeds in fuzz/seeds/<name>/. The ordinary
# build replays their seeds as tests (tests/CMakeLists.txt); the fuzz build makes libFuzzer
# executables of them (fuzz/CMakeLists.txt), and `make fuzz` runs what that build lists.
set(VELPANEL_FUZZ_TARGETS text_value_fuzz read_line_fuzz dos_path_fuzz conversion_fuzz)
# Those of the companion library, built only with it.
if(VELPANEL_VSF)
  list(APPEND VELPANEL_FUZZ_TARGETS vsf_fuzz lint_fuzz render_fuzz code_page_fuzz)
endif()
