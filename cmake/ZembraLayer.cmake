# zembra_layer(<name> SOURCES ... DEPENDS ...): the objects of one layer, and a static library
# of them that links only the layers below it, so a layer that reaches upwards fails to link.
function(zembra_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(zembra_${name}_obj OBJECT ${L_SOURCES})
  target_include_directories(zembra_${name}_obj PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_features(zembra_${name}_obj PUBLIC cxx_std_20)
  foreach(dep IN LISTS L_DEPENDS)
    target_link_libraries(zembra_${name}_obj PUBLIC ${dep}_obj)
  endforeach()
  add_library(zembra_${name} STATIC $<TARGET_OBJECTS:zembra_${name}_obj>)
  target_link_libraries(zembra_${name} PUBLIC zembra_${name}_obj ${L_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY ZEMBRA_LAYER_OBJECTS zembra_${name}_obj)
endfunction()

# zembra_test(<name> SOURCES ... DEPENDS ...): one GoogleTest program, its cases known to CTest.
function(zembra_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
