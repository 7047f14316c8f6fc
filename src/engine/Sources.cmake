# The engine's sources, one list for the program's build and the fuzz build.
file(GLOB_RECURSE ZEL_ENGINE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
# Every include names its layer from src/ (engine/graph/DrawGraph.h, app/graph/GraphF.h).
get_filename_component(ZEL_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
