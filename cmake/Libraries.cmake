include(GenerateExportHeader)

# kestrane_add_library(<name>)
#
# Makes the current folder the shared library kestrane_<name>, known to hosts as Kestrane::<name>.
# <kestrane/<name>/Export.h> defines its KESTRANE_<NAME>_API. Every header outside a detail/ folder
# is installed. The folders add their own sources with target_sources().
function(kestrane_add_library name)
    set(target kestrane_${name})
    set(generated ${PROJECT_BINARY_DIR}/include)
    set(headers ${CMAKE_INSTALL_INCLUDEDIR}/kestrane/${name})
    string(TOUPPER ${target} prefix)

    add_library(${target} SHARED)
    add_library(Kestrane::${name} ALIAS ${target})
    set_target_properties(${target} PROPERTIES
        EXPORT_NAME ${name} VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
    generate_export_header(${target}
        EXPORT_MACRO_NAME ${prefix}_API EXPORT_FILE_NAME ${generated}/kestrane/${name}/Export.h)
    target_compile_features(${target} PUBLIC cxx_std_17)
    target_include_directories(${target} PUBLIC
        $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>
        $<BUILD_INTERFACE:${generated}>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    if(NOT KESTRANE_SANITIZE)
        target_link_options(${target} PRIVATE LINKER:--no-undefined)
    endif()

    install(TARGETS ${target} EXPORT KestraneTargets)
    install(FILES ${generated}/kestrane/${name}/Export.h DESTINATION ${headers})
    install(DIRECTORY ./ DESTINATION ${headers}
            FILES_MATCHING PATTERN "*.h" PATTERN "detail" EXCLUDE)
endfunction()
