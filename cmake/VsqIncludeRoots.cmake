# Include roots: every layer is reached through a directory of the build tree that holds
# nothing but a link named after the layer (<build>/include/engine-root/engine -> engine/).
# A target gets its own layer's root, and the roots of the layers it links to come with them,
# so an include against the arrows (io/ from engine/, app/ from io/) finds no file and does
# not compile. The source root itself is on no include path.

# vsq_include_root(target PUBLIC|PRIVATE folder): `folder` (relative to the source root, e.g.
# engine or tests/support) becomes includable as "folder/..." by `target`.
function(vsq_include_root target scope folder)
    string(REPLACE "/" "-" root_name ${folder})
    set(root ${CMAKE_BINARY_DIR}/include/${root_name}-root)
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} ${scope} ${root})
endfunction()
