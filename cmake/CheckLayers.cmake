# Fails when a file of one layer of src/ includes a header of a higher layer. The libraries' include
# folders already refuse that for every file a layer compiles; this also covers headers that only the
# layers above them include. Run as:
#   cmake -DSOURCE_DIR=<checkout> -DLAYERS=core,platform,...,shell -P cmake/CheckLayers.cmake
# with the layers from the lowest up.
string(REPLACE "," ";" layers "${LAYERS}")
set(problems "")
set(allowed "")
foreach(layer ${layers})
    list(APPEND allowed ${layer})
    file(GLOB_RECURSE files ${SOURCE_DIR}/src/${layer}/*.h ${SOURCE_DIR}/src/${layer}/*.cpp)
    foreach(file ${files})
        file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/")
        foreach(line ${includes})
            string(REGEX REPLACE "^[^\"]*\"([a-z]+)/.*" "\\1" included "${line}")
            list(FIND layers ${included} known)
            list(FIND allowed ${included} below)
            if(known GREATER -1 AND below EQUAL -1)
                file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
                string(APPEND problems "  ${shown}: ${line}\n")
            endif()
        endforeach()
    endforeach()
endforeach()
if(problems)
    message(FATAL_ERROR "Includes from a lower layer to a higher one (order: ${layers}):\n${problems}")
endif()
