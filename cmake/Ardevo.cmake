# Helpers shared by every folder of the tree.

# Adds every sub-folder of the current folder that has a CMakeLists.txt.
function(ardevo_add_subfolders)
    file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    list(SORT children)
    foreach(child IN LISTS children)
        get_filename_component(dir ${child} DIRECTORY)
        add_subdirectory(${dir})
    endforeach()
endfunction()

# ardevo_autogen_follows_sources(<target>)
# Makes the target's moc and uic step run again when its list of sources changes. The globs below
# are checked at every build (CONFIGURE_DEPENDS), but with Ninja the autogen step is out of date
# only when a source it parsed last time changes: a .cpp or .h added to a glob was compiled
# before the ui_*.h or moc file it needs existed, until a fresh configure. So each configure keeps
# a digest of the source list and, when it differs from the last one, removes the autogen
# step's output stamp, which makes Ninja run that step again.
function(ardevo_autogen_follows_sources target)
    get_target_property(sources ${target} SOURCES)
    list(SORT sources)
    string(SHA1 digest "${sources}")
    set(record ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_autogen_sources.sha1)
    set(previous "")
    if(EXISTS ${record})
        file(READ ${record} previous)
    endif()
    if(NOT previous STREQUAL digest)
        get_target_property(autogen_dir ${target} AUTOGEN_BUILD_DIR)
        if(NOT autogen_dir)
            set(autogen_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen)
        endif()
        file(REMOVE ${autogen_dir}/timestamp)
        file(WRITE ${record} "${digest}")
    endif()
endfunction()

# ardevo_add_library(<target> [DIR <folder>] [EXCLUDE <file>...])
# A static library of every .cpp/.h in DIR (default: the current folder, not recursive).
function(ardevo_add_library target)
    cmake_parse_arguments(ARG "" "DIR" "EXCLUDE" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.qrc)
    foreach(ex IN LISTS ARG_EXCLUDE)
        list(REMOVE_ITEM sources ${ARG_DIR}/${ex})
    endforeach()
    add_library(${target} STATIC ${sources})
    ardevo_autogen_follows_sources(${target})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    set_target_properties(${target} PROPERTIES AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/forms)
endfunction()

# ardevo_add_tests(<name> [GUI] LIBS <targets>...)
# One test executable of every .cpp in the current folder, registered with CTest.
function(ardevo_add_tests name)
    cmake_parse_arguments(ARG "GUI" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_executable(${name} ${sources})
    ardevo_autogen_follows_sources(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_support GTest::gtest GTest::gmock Qt6::Test)
    target_compile_definitions(${name} PRIVATE
        ARDEVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        ARDEVO_BINARY_DIR="${PROJECT_BINARY_DIR}"
        ARDEVO_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
    set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/forms)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
                   TIMEOUT 600)
endfunction()

# ardevo_add_platform_layer(<layer>): the library platform_<layer> of the current folder.
function(ardevo_add_platform_layer layer)
    ardevo_add_library(platform_${layer})
    set_property(GLOBAL APPEND PROPERTY ARDEVO_PLATFORM_LIBS platform_${layer})
endfunction()

# ardevo_add_subsystem(<name> [CORE_PUBLIC <targets>...] [CORE_PRIVATE <targets>...]
#                      [UI_PUBLIC <targets>...] [UI_PRIVATE <targets>...] [EXCLUDE <file>...])
# <name>_core of core/ (headless: Qt Core and Gui) and <name> of the folder itself (forms, Qt
# Widgets, and <name>_core). Each names the platform layers and subsystems it includes: PUBLIC
# when our headers expose their types, PRIVATE when only the .cpp files use them.
function(ardevo_add_subsystem name)
    cmake_parse_arguments(ARG "" "" "CORE_PUBLIC;CORE_PRIVATE;UI_PUBLIC;UI_PRIVATE;EXCLUDE" ${ARGN})
    ardevo_add_library(${name}_core DIR ${CMAKE_CURRENT_SOURCE_DIR}/core)
    # QString, QVariant and QColor are part of every core header.
    target_link_libraries(${name}_core PUBLIC Qt6::Core Qt6::Gui ${ARG_CORE_PUBLIC} PRIVATE ${ARG_CORE_PRIVATE})
    ardevo_add_library(${name} EXCLUDE ${ARG_EXCLUDE})
    # The forms' headers expose widgets and the core types.
    target_link_libraries(${name} PUBLIC ${name}_core Qt6::Widgets ${ARG_UI_PUBLIC} PRIVATE ${ARG_UI_PRIVATE})
endfunction()
