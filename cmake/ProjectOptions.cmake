# Warnings and sanitizers shared by every target of the project.
add_library(quillane_options INTERFACE)
target_compile_options(quillane_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
target_compile_definitions(quillane_options INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_KEYWORDS)

if(QUILLANE_SANITIZE)
    set(QUILLANE_SANITIZER_FLAGS
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_compile_options(${QUILLANE_SANITIZER_FLAGS})
    add_link_options(${QUILLANE_SANITIZER_FLAGS})
endif()

if(QUILLANE_FUZZ)
    # Coverage for libFuzzer in every library the targets link.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
