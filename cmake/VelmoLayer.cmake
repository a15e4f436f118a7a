# velmo_layer(NAME SOURCES source... [DEPENDS layer...]): one layer of the core as a static
# library, with headers included as "layer/name.h" from src/.
#
# Beside it, NAME_alone links every object of the layer against the layers it DEPENDS on and
# nothing else: a call from a layer into one it must not know (a back-edge) leaves a symbol
# undefined and fails the build, even where no program happens to use the code that makes it.
function(velmo_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS")
    add_library(${name} STATIC ${arg_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${arg_DEPENDS})

    add_executable(${name}_alone ${PROJECT_SOURCE_DIR}/cmake/layer_alone.cpp)
    target_link_libraries(${name}_alone PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
    set_target_properties(${name}_alone PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/layers)
endfunction()
