# Precompiled headers for the Qt Widgets code: each window and dialog includes a dozen Qt
# Widgets headers whose parsing costs more than the file's own code.

# vsq_precompile_qt_widgets(target): the Qt Widgets module header parsed once for `target`.
function(vsq_precompile_qt_widgets target)
    if(VSQ_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} PRIVATE <QtWidgets>)
    endif()
endfunction()
