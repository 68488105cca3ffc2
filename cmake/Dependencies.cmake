# Third-party libraries (Debian packages). Everything is imported as SYSTEM
# so that warnings stay confined to our own code.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

set(Boost_NO_WARN_NEW_VERSIONS ON)
find_package(Boost 1.74 REQUIRED COMPONENTS filesystem log log_setup thread locale date_time
             stacktrace_backtrace program_options)
add_library(tern_boost INTERFACE)
target_link_libraries(tern_boost INTERFACE Boost::boost Boost::filesystem Boost::log Boost::log_setup
                      Boost::thread Boost::locale Boost::date_time)
target_compile_definitions(tern_boost INTERFACE BOOST_ALL_DYN_LINK BOOST_ALL_NO_LIB
                           BOOST_FILESYSTEM_NO_DEPRECATED)

find_package(XercesC REQUIRED)
find_package(LibArchive REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(MAGICKXX REQUIRED IMPORTED_TARGET GraphicsMagick++)
pkg_check_modules(OPENJP2 REQUIRED IMPORTED_TARGET libopenjp2)
pkg_check_modules(GSOAP REQUIRED IMPORTED_TARGET gsoapssl++)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
find_program(SOAPCPP2 soapcpp2 REQUIRED)
find_program(MSGFMT msgfmt REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(X11 REQUIRED)

# MuPDF: static archives (built PIC by Debian).
find_library(MUPDF_LIB NAMES libmupdf.a REQUIRED)
find_library(MUPDF_THIRD_LIB NAMES libmupdf-third.a REQUIRED)
add_library(tern_mupdf INTERFACE)
# jpeg by name: an imported JPEG::JPEG would be merged with its earlier use by JUCE and
# land before the static archives, where --as-needed drops it.
target_link_libraries(tern_mupdf INTERFACE ${MUPDF_LIB} ${MUPDF_THIRD_LIB} mujs gumbo openjp2 jbig2dec
                      jpeg ZLIB::ZLIB m PkgConfig::HARFBUZZ PkgConfig::FREETYPE)

# Ghostscript: headers only; libgs.so.10 is opened at run time.
find_path(GHOSTSCRIPT_INCLUDE_DIR ghostscript/iapi.h REQUIRED)

find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
include(GoogleTest)

# JUCE, compiled once into one shared library (build/lib/libtern_juce.so) for ternhost, the
# plug-ins and the tests, so that a process has one message manager, one desktop and one X
# connection. Its symbols keep default visibility; users find it through RUNPATH
# $ORIGIN/../lib. Sanitizer flags reach it through the global compile and link options.
find_package(JUCE CONFIG REQUIRED)
add_library(tern_juce SHARED)
target_link_libraries(tern_juce
  PRIVATE juce::juce_core juce::juce_events juce::juce_data_structures juce::juce_graphics
          juce::juce_gui_basics juce::juce_gui_extra
  PUBLIC PNG::PNG JPEG::JPEG ZLIB::ZLIB Threads::Threads ${CMAKE_DL_LIBS})
target_compile_definitions(tern_juce PUBLIC
  JUCE_STANDALONE_APPLICATION=0 JUCE_WEB_BROWSER=0 JUCE_USE_CURL=0 JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_DISPLAY_SPLASH_SCREEN=0 JUCE_USE_XRANDR=1 JUCE_USE_XINERAMA=1 JUCE_USE_XCURSOR=1
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)
# Debug builds of JUCE print its version on standard error when the library loads; the
# host's standard error carries only its own messages.
target_compile_definitions(tern_juce PRIVATE JUCE_DISABLE_JUCE_VERSION_PRINTING=1)
target_include_directories(tern_juce SYSTEM INTERFACE
  $<TARGET_PROPERTY:tern_juce,INCLUDE_DIRECTORIES>)
# JUCE's modules define DEBUG=1 _DEBUG=1 in Debug builds; users of its headers must see the
# same, or the library and its users disagree on JUCE_DEBUG and fail to link.
target_compile_definitions(tern_juce PUBLIC "$<$<CONFIG:Debug>:DEBUG=1;_DEBUG=1>")
set_target_properties(tern_juce PROPERTIES POSITION_INDEPENDENT_CODE ON
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
# Every symbol it uses is resolved when it is linked, not when a plug-in loads it.
target_link_options(tern_juce PRIVATE -Wl,--no-undefined)
target_compile_options(tern_juce PRIVATE -w)
# JUCE's GIF decoder reads two bytes before its buffer when it starts on a picture: the
# sanitizer build passes that one report by name (tests/ubsan.supp), and checks the rest
# of JUCE's graphics module like everything else.
