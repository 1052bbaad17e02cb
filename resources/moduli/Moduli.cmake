# PDF forms among the base texts: every "<name>.txt" of this folder is drawn into "<name>.pdf"
# over the places of its layout table "<NAME>.csv" (the name in upper case), which becomes the
# binary table "<NAME>.CDS" beside it (tools/maketables).
set(forms_source ${CMAKE_CURRENT_LIST_DIR})
file(GLOB form_texts CONFIGURE_DEPENDS ${forms_source}/*.txt)
set(form_outputs)
foreach(text IN LISTS form_texts)
    get_filename_component(name ${text} NAME_WLE)
    string(TOUPPER ${name} layout)
    add_custom_command(OUTPUT ${texts_stage}/${name}.pdf
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:maketables> form
            ${text} ${forms_source}/${layout}.csv ${texts_stage}/${name}.pdf
        DEPENDS maketables ${text} ${forms_source}/${layout}.csv
        COMMENT "Drawing the form ${name}.pdf"
        VERBATIM)
    list(APPEND form_outputs ${texts_stage}/${name}.pdf)
endforeach()
file(GLOB form_layouts CONFIGURE_DEPENDS ${forms_source}/*.csv)
set(layout_outputs)
foreach(csv IN LISTS form_layouts)
    get_filename_component(name ${csv} NAME_WLE)
    list(APPEND layout_outputs ${texts_stage}/${name}.CDS)
endforeach()
if(layout_outputs)
    add_custom_command(OUTPUT ${layout_outputs}
        COMMAND maketables tables ${forms_source} ${texts_stage}
        DEPENDS maketables ${form_layouts}
        COMMENT "Building the layout tables of the forms"
        VERBATIM)
endif()
add_custom_target(ardevo_forms ALL DEPENDS ${form_outputs} ${layout_outputs})
add_dependencies(ardevo ardevo_forms)
