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
    velmo_layer_remember(${name})

    add_executable(${name}_alone ${PROJECT_SOURCE_DIR}/cmake/layer_alone.cpp)
    target_link_libraries(${name}_alone PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
    set_target_properties(${name}_alone PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/layers)
endfunction()

# A header-only call across a back-edge links fine, so the includes are checked as well: each
# layer remembers its folder and what it depends on, and velmo_layer_includes_test() adds a test
# that every "layer/..." a layer's files include is the layer itself or one it stands on.
macro(velmo_layer_remember name)
    set_property(GLOBAL APPEND PROPERTY VELMO_LAYERS ${name})
    set_property(GLOBAL PROPERTY VELMO_LAYER_FOLDER_${name} ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL PROPERTY VELMO_LAYER_DEPENDS_${name} ${arg_DEPENDS})
endmacro()

# A library outside the core that still keeps to the arrows (the Qt widgets): only its includes
# are checked, against what it DEPENDS on.
function(velmo_layer_folder name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS")
    velmo_layer_remember(${name})
endfunction()

# The layers `name` stands on, directly or through others, in `out`.
function(velmo_layer_closure name out)
    set(found)
    set(pending ${name})
    while(pending)
        list(POP_FRONT pending layer)
        get_property(depends GLOBAL PROPERTY VELMO_LAYER_DEPENDS_${layer})
        foreach(dep ${depends})
            get_property(known GLOBAL PROPERTY VELMO_LAYER_FOLDER_${dep} SET)
            if(known AND NOT dep IN_LIST found)
                list(APPEND found ${dep})
                list(APPEND pending ${dep})
            endif()
        endforeach()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

function(velmo_layer_includes_test)
    get_property(layers GLOBAL PROPERTY VELMO_LAYERS)
    set(data "# Each layer's folder under src/ and the folders its files may include.\n")
    string(APPEND data "set(VELMO_SOURCES \"${PROJECT_SOURCE_DIR}/src\")\n")
    foreach(layer ${layers})
        set(allowed)
        velmo_layer_closure(${layer} below)
        foreach(dep ${layer} ${below})
            get_property(depFolder GLOBAL PROPERTY VELMO_LAYER_FOLDER_${dep})
            file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/src ${depFolder})
            list(APPEND allowed ${relative})
        endforeach()
        list(GET allowed 0 folder)
        string(APPEND data "list(APPEND VELMO_LAYER_FOLDERS ${folder})\n")
        string(APPEND data "set(VELMO_ALLOWED_${folder} ${allowed})\n")
    endforeach()
    set(dataFile ${PROJECT_BINARY_DIR}/layer_includes.cmake)
    file(WRITE ${dataFile} "${data}")
    add_test(NAME layer_includes
        COMMAND ${CMAKE_COMMAND} -DVELMO_LAYERS_FILE=${dataFile}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake)

    # The check itself, on a tree made to break it: window/ including window/qt/.
    set(fixture ${PROJECT_SOURCE_DIR}/tests/data/layer_includes)
    add_test(NAME layer_includes_sees_subfolders
        COMMAND ${CMAKE_COMMAND} -DVELMO_LAYERS_FILE=${fixture}/layers.cmake
            -DVELMO_FIXTURE=${fixture} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake)
    set_tests_properties(layer_includes_sees_subfolders PROPERTIES
        PASS_REGULAR_EXPRESSION "wrong.h: #include \"window/qt/widget.h\": its layer does not depend on window/qt/"
        FAIL_REGULAR_EXPRESSION "right.h")
endfunction()
