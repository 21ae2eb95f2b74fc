# Application features: preferences, favourites files, rename-pair import, single instance and the
# shared-data area between instances.
add_library(qmk_app STATIC
  settings/preference_set.cpp
  settings/preferences_startup.cpp
  settings/profile_reset.cpp
  favourites/base64.cpp
  favourites/favourite_setup.cpp
  favourites/favourites_file.cpp
  favourites/favourites_load.cpp
  favourites/translation_pairs.cpp
  pairs/utf16_line_reader.cpp
  pairs/rename_pairs_file.cpp
  pairs/rename_pairs_import.cpp
  instance/exclusion_name.cpp
  instance/shared_memory.cpp
  instance/shared_data.cpp
  instance/single_instance.cpp
  instance/instance_message_server.cpp
)
target_include_directories(qmk_app PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(qmk_app
  PUBLIC qmk_engine qmk_appcore qmk_text qmk_platform Qt6::Core Qt6::Network)
