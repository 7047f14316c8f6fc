# Included by the top-level CMakeLists.txt once Qt is found: the same sources give the same
# programs and package, whenever and wherever they were checked out.
#
# The release's date: that of the changelog's newest entry (Tue, 15 Dec 2026 07:00:00 +0000).
# It dates the package's files (packaging/CPackProject.cmake.in) and the resources compiled
# into the programs, unless SOURCE_DATE_EPOCH names another.
set(ZEL_RELEASE_EPOCH 1797318000)

# Qt's resource compiler stores each file's modification time in the program; a clone's files
# are dated by the checkout. rcc takes SOURCE_DATE_EPOCH instead when it is set, so every rcc
# of the build (AUTORCC and qt_add_resources alike) goes through a wrapper that sets it.
get_target_property(ZEL_QT_RCC Qt6::rcc LOCATION)
set(ZEL_DATED_RCC ${CMAKE_BINARY_DIR}/tools-dated/rcc)
file(CONFIGURE OUTPUT ${ZEL_DATED_RCC} @ONLY CONTENT [=[#!/bin/sh
# Qt's rcc with the resources dated by the release, not by the checkout (made by CMake).
SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-@ZEL_RELEASE_EPOCH@}" exec "@ZEL_QT_RCC@" "$@"
]=])
file(CHMOD ${ZEL_DATED_RCC} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set_target_properties(Qt6::rcc PROPERTIES IMPORTED_LOCATION ${ZEL_DATED_RCC})
get_target_property(configs Qt6::rcc IMPORTED_CONFIGURATIONS)
foreach(config IN LISTS configs)
  set_target_properties(Qt6::rcc PROPERTIES IMPORTED_LOCATION_${config} ${ZEL_DATED_RCC})
endforeach()

# Folders that installing makes get the usual 0755 whatever the umask of the build: a package
# made under umask 002 would otherwise carry group-writable folders.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
