# Where the programs go when installed: the real executables, with the window's pictures beside
# them, in lib/velmo/; on the PATH in bin/ a link to each. The window finds its pictures beside
# the path the link resolves to.
include(GNUInstallDirs)
set(VELMO_PROGRAM_DIR lib/velmo)

# velmo_install_program(TARGET): installs the executable into lib/velmo/ and links bin/NAME to it.
function(velmo_install_program target)
    install(TARGETS ${target} RUNTIME DESTINATION ${VELMO_PROGRAM_DIR})
    set(name $<TARGET_FILE_NAME:${target}>)
    install(CODE "
        set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        file(MAKE_DIRECTORY \"\${bin}\")
        message(STATUS \"Installing: \${bin}/${name} -> ../${VELMO_PROGRAM_DIR}/${name}\")
        file(CREATE_LINK \"../${VELMO_PROGRAM_DIR}/${name}\" \"\${bin}/${name}\" SYMBOLIC)
    ")
endfunction()
