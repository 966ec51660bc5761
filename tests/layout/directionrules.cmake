# The direction checks themselves: run on a small tree and graph of their own, each rule must refuse what breaks
# it and let pass what keeps it, so that a rule that stops matching fails here instead of passing every tree.
#
# cmake -DSOURCE_DIR=<root> -DWORK_DIR=<scratch folder> -P directionrules.cmake

cmake_minimum_required(VERSION 3.20)
include(${SOURCE_DIR}/cmake/IncludeDirection.cmake)

set(failures "")

# A file that names the check's finding in `found` when refused is expected (1) or not (0).
function(expect_file found name refused)
    set(hit FALSE)
    foreach(line IN LISTS found)
        if(line MATCHES "^${name}: ")
            set(hit TRUE)
        endif()
    endforeach()
    if(refused AND NOT hit)
        set(failures "${failures}\n  not refused: ${name}" PARENT_SCOPE)
    elseif(NOT refused AND hit)
        set(failures "${failures}\n  refused though allowed: ${name}" PARENT_SCOPE)
    endif()
endfunction()

set(tree "${WORK_DIR}/directionrules")
file(REMOVE_RECURSE "${tree}")
# name | its one include line | refused (1) or allowed (0)
set(cases
    "model/materialquoted.h|#include \"materialwidgets/qtmateriallabel.h\"|1"
    "model/materialangled.cpp|#include <materialwidgets/qtmateriallabel.h>|1"
    "model/shellheader.cpp|#include \"shell/pageids.h\"|1"
    "model/widgetmodule.cpp|#include <QtWidgets>|1"
    "model/widgetmodulepath.cpp|#include <QtWidgets/QLabel>|1"
    "model/widgetclass.h|#include <QWidget>|1"
    "model/widgetlowercase.cpp|#   include <qlabel.h>|1"
    "model/hub.cpp|#include \"devicelink/stationhub.h\"|0"
    "model/store.h|#include \"core/roomstore.h\"|0"
    "model/coreclass.cpp|#include <QObject>|0"
    "model/guiclass.cpp|#include <QColor>|0"
    "devicelink/model.cpp|#include \"model/guestmessagemodel.h\"|1"
    "devicelink/angled.cpp|#include <panels/devicepanel.h>|1"
    "core/resources.cpp|#include \"resources/pictures.h\"|0"
    "core/link.h|#include \"devicelink/broadcastsocket.h\"|1"
    "shell/model.cpp|#include \"model/guestmessagemodel.h\"|0"
    "shell/widget.cpp|#include <QWidget>|0"
    "materialwidgets/shell.cpp|#include \"shell/pageids.h\"|1"
    "pages/rooms/app.cpp|#include \"app/pagetable.h\"|1"
    "pages/rooms/panels.cpp|#include \"panels/devicepanel.h\"|0")
# A stand-in for Qt Widgets' header folder, with a module header and the two spellings of a class header.
set(widgetsDir "${WORK_DIR}/directionrules-widgets")
file(REMOVE_RECURSE "${widgetsDir}")
file(WRITE "${widgetsDir}/QWidget" "")
file(WRITE "${widgetsDir}/QLabel" "")
file(WRITE "${widgetsDir}/qlabel.h" "")
file(WRITE "${widgetsDir}/QtWidgets" "")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 name)
    list(GET case 1 line)
    file(WRITE "${tree}/${name}" "#pragma once\n${line}\n")
endforeach()
set(STATION_WIDGETS_INCLUDE_DIR "${widgetsDir}")
station_upward_includes("${tree}" found)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 name)
    list(GET case 2 refused)
    expect_file("${found}" "${name}" ${refused})
endforeach()

# The links: a graph that keeps every rule, then one broken rule at a time on top of it.
set(sound "resources=Qt5::Core" "core=Qt5::Core,Qt5::Gui,Qt5::Sql,resources" "devicelink=core,Qt5::Network"
          "model=core,devicelink,Qt5::Core,Qt5::Gui" "materialwidgets=Qt5::Widgets,Qt5::Svg"
          "shell=model,core,devicelink,materialwidgets,resources,Qt5::Widgets"
          "panels=shell,materialwidgets,core,devicelink,Qt5::Widgets" "pages_rooms=panels,shell,model,Qt5::Widgets"
          "pagetable=shell,pages_rooms")
station_link_violations("${sound}" found)
if(found)
    set(failures "${failures}\n  refused links that keep the rules: ${found}")
endif()
# graph entry replaced | the finding expected
set(broken
    "model=core,devicelink,materialwidgets|model links materialwidgets, a widget library"
    "model=core,devicelink,Qt5::Widgets|model links Qt5::Widgets, a widget library"
    "core=Qt5::Core,Qt5::Widgets,resources|model links Qt5::Widgets, a widget library, through core"
    "devicelink=core,resources,Qt5::Network,materialwidgets|model links materialwidgets, a widget library, through devicelink"
    "devicelink=core,model|devicelink links model"
    "core=resources,devicelink|core links devicelink"
    "shell=panels,Qt5::Widgets|shell links panels"
    "pages_rooms=pagetable|pages_rooms links pagetable")
foreach(case IN LISTS broken)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 entry)
    list(GET case 1 expected)
    string(FIND "${entry}" "=" at)
    string(SUBSTRING "${entry}" 0 ${at} library)
    set(graph "")
    foreach(kept IN LISTS sound)
        if(kept MATCHES "^${library}=")
            list(APPEND graph "${entry}")
        else()
            list(APPEND graph "${kept}")
        endif()
    endforeach()
    station_link_violations("${graph}" found)
    if(NOT expected IN_LIST found)
        set(failures "${failures}\n  ${entry}: expected \"${expected}\", found \"${found}\"")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "The direction checks do not hold:${failures}")
endif()
message(STATUS "The direction checks refuse what they must and pass the rest")
