# Tests: GoogleTest executables that run under Wine (one CTest entry each),
# helper programs, and black-box tests that drive the real installer.

set(LITE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
# Windows programs run several times slower under the user-mode emulator
# (tools/wine/i386_emulation.sh); the tests' time-outs grow with them.
if(EXISTS /proc/sys/fs/binfmt_misc/lite-qemu-i386)
  set(LITE_TIME_SCALE 4)
else()
  set(LITE_TIME_SCALE 1)
endif()
math(EXPR LITE_TIMEOUT_300 "300 * ${LITE_TIME_SCALE}")
math(EXPR LITE_TIMEOUT_600 "600 * ${LITE_TIME_SCALE}")
set(LITE_WINE_RUN ${CMAKE_SOURCE_DIR}/tools/wine/run.sh)
set(CMAKE_CROSSCOMPILING_EMULATOR ${LITE_WINE_RUN} --prefix ${LITE_WINE_PREFIX})

set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest
                 EXCLUDE_FROM_ALL SYSTEM)

# lite_unittest(<name> <sources...>): a test executable linked with the
# program's code, run under Wine by CTest.
function(lite_unittest name)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE lite_core GTest::gtest_main)
  target_link_options(${name} PRIVATE ${LITE_STATIC_LINK} -Wl,--gc-sections)
  add_test(NAME ${name} COMMAND ${name})
  # tools/wine/run.sh exits with 125 when there is no Wine to run under.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${LITE_TIMEOUT_300} SKIP_RETURN_CODE 125
                       FIXTURES_REQUIRED wine_prefix)
endfunction()

# Creates the test run's Wine prefix once, before any test needs it, and
# starts its persistent wineserver.
add_test(NAME wine_prefix COMMAND ${LITE_WINE_RUN} --prefix ${LITE_WINE_PREFIX} --init)
set_tests_properties(wine_prefix PROPERTIES
  TIMEOUT ${LITE_TIMEOUT_300} SKIP_RETURN_CODE 125 FIXTURES_SETUP wine_prefix)

lite_unittest(installer_command_line_unittest
  src/lite_installer/installer_command_line_unittest.cc
  src/lite_installer/setup_command_line_unittest.cc)
lite_unittest(base_unittest
  src/base/file_util_unittest.cc
  src/base/guid_unittest.cc
  src/base/process_unittest.cc
  src/base/scoped_generic_unittest.cc
  src/base/string_util_unittest.cc
  src/base/worker_thread_unittest.cc)
add_dependencies(base_unittest exit_with)
lite_unittest(file_logger_unittest
  src/lite_util/logging/file_logger_unittest.cc
  src/lite_util/logging/log_line_format_unittest.cc)
lite_unittest(json_with_comments_unittest
  src/lite_util/json_comments_unittest.cc
  src/lite_util/json_with_comments_unittest.cc)
lite_unittest(installer_tag_unittest
  src/lite_installer/brand/installer_tag_unittest.cc
  src/lite_installer/brand/distrib_params_unittest.cc)
lite_unittest(system_checks_unittest
  src/lite_util/system_checks_unittest.cc
  src/lite_util/windows_version_unittest.cc)
lite_unittest(installer_registry_unittest
  src/lite_util/installer_registry_unittest.cc
  src/lite_util/user_id_unittest.cc)
lite_unittest(ui_language_unittest
  src/lite_installer/ui_language_unittest.cc
  test/resources/test_strings.rc)
# Cabinets for the brand tests, linked into them as resources.
set(LITE_TEST_RES_GEN ${CMAKE_BINARY_DIR}/gen/test_res)
file(MAKE_DIRECTORY ${LITE_TEST_RES_GEN})
set(brand_fixtures ${CMAKE_SOURCE_DIR}/test/brand)
lite_cabinet(${LITE_TEST_RES_GEN}/partner.cab
             ${brand_fixtures}/partner/partner_config)
lite_cabinet(${LITE_TEST_RES_GEN}/int.cab ${brand_fixtures}/int/brand_config)
lite_cabinet(${LITE_TEST_RES_GEN}/multi.cab
             ${brand_fixtures}/multi/brand_config
             ${brand_fixtures}/multi/partner_config
             ${brand_fixtures}/multi/readme.txt)
set_property(SOURCE test/resources/brand_packages.rc APPEND PROPERTY
  OBJECT_DEPENDS ${LITE_TEST_RES_GEN}/partner.cab ${LITE_TEST_RES_GEN}/int.cab
                 ${LITE_TEST_RES_GEN}/multi.cab ${LITE_RES_GEN}/brand_package.cab)
lite_unittest(brand_info_unittest
  src/lite_installer/brand/brand_info_unittest.cc
  src/lite_installer/brand/installer_data_unittest.cc
  src/lite_util/cabinet_reader_unittest.cc
  test/resources/brand_packages.rc)
target_include_directories(brand_info_unittest PRIVATE ${LITE_TEST_RES_GEN}
                           ${LITE_RES_GEN})

lite_unittest(download_unittest
  src/lite_util/blocking_call_thread_unittest.cc
  src/lite_util/download_urls_unittest.cc
  src/lite_util/internet_downloader_unittest.cc
  src/lite_util/response_body_unittest.cc
  src/lite_installer/module_download_unittest.cc
  src/lite_util/install_stat_sender_unittest.cc
  src/lite_util/url_escape_unittest.cc)
add_dependencies(download_unittest lite_installer)

lite_unittest(installer_unittest src/lite_installer/installer_unittest.cc)
add_dependencies(installer_unittest exit_with)
lite_unittest(elevation_unittest
  src/lite_installer/elevation_unittest.cc
  src/lite_installer/elevated_process_unittest.cc)
add_dependencies(elevation_unittest exit_with)

lite_unittest(interface_probe_unittest
  src/zarvex/util/application_association_registration_internal_unittest.cc)
add_dependencies(interface_probe_unittest exit_with)

lite_unittest(secure_environment_unittest
  src/lite_installer/secure_environment_unittest.cc)
add_dependencies(secure_environment_unittest exit_with)

# Helper programs.
add_executable(run_and_report tools/test_launcher/run_and_report.cc)
target_link_options(run_and_report PRIVATE ${LITE_STATIC_LINK} -municode)
add_executable(exit_with test/helpers/exit_with.cc)
# The helper programs own their handles with base's header-only owners.
target_include_directories(run_and_report PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_include_directories(exit_with PRIVATE ${CMAKE_SOURCE_DIR}/src)
# For the planted-DLL test: a marker DLL that records being loaded, and a
# program that imports at load time every DLL the installer must not.
add_library(load_marker SHARED test/helpers/load_marker.cc)
set_target_properties(load_marker PROPERTIES PREFIX "")
target_include_directories(load_marker PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_options(load_marker PRIVATE ${LITE_STATIC_LINK})
add_executable(unsafe_imports test/helpers/unsafe_imports.cc)
target_link_libraries(unsafe_imports PRIVATE bcrypt cabinet comctl32 crypt32
  dbghelp gdiplus mpr msimg32 oleacc psapi urlmon uxtheme version winhttp
  wininet wintrust)
target_link_options(unsafe_imports PRIVATE ${LITE_STATIC_LINK})
add_executable(download_tool test/helpers/download_tool.cc)
target_link_libraries(download_tool PRIVATE lite_core psapi)
target_link_options(download_tool PRIVATE ${LITE_STATIC_LINK} -municode
                    -Wl,--gc-sections)
target_link_options(exit_with PRIVATE ${LITE_STATIC_LINK} -municode)
# The first installer's side of the elevation handshake.
add_executable(elevation_parent test/helpers/elevation_parent.cc)
target_link_libraries(elevation_parent PRIVATE lite_core)
target_link_options(elevation_parent PRIVATE ${LITE_STATIC_LINK} -municode
                    -Wl,--gc-sections)
# The download benchmark's reference: a bare WinINet loop (not a test).
add_executable(wininet_loop tools/bench/wininet_loop.cc)
target_include_directories(wininet_loop PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(wininet_loop PRIVATE wininet psapi)
target_link_options(wininet_loop PRIVATE ${LITE_STATIC_LINK} -municode)
# The window benchmark's probe, which times a program's start to its window
# painted, and its reference: a bare dialog painted in one colour.
add_executable(window_probe tools/bench/window_probe.cc)
target_include_directories(window_probe PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_options(window_probe PRIVATE ${LITE_STATIC_LINK} -municode)
add_executable(bare_dialog WIN32 test/helpers/bare_dialog.cc
                                 test/helpers/bare_dialog.rc)
target_link_options(bare_dialog PRIVATE ${LITE_STATIC_LINK} -municode
                    -mwindows)

# Black-box tests of the real executable.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(LITE_BLACKBOX_ENV
  "LITE_ADD_ROOT_CERT_EXE=$<TARGET_FILE:add_root_cert>;LITE_WINE_RUN=${LITE_WINE_RUN};LITE_WINEPREFIX=${LITE_WINE_PREFIX};LITE_INSTALLER_EXE=$<TARGET_FILE:lite_installer>;LITE_LAUNCHER_EXE=$<TARGET_FILE:run_and_report>;LITE_HELPER_EXE=$<TARGET_FILE:exit_with>")
# lite_blackbox_test(<name> <script>): a Python test of the real executable.
# They share the prefix's temporary directory and registry, so they run one
# at a time.
function(lite_blackbox_test name script)
  add_test(NAME ${name}
           COMMAND ${Python3_EXECUTABLE} -u ${CMAKE_SOURCE_DIR}/${script})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${LITE_TIMEOUT_600} RUN_SERIAL TRUE SKIP_RETURN_CODE 125
    FIXTURES_REQUIRED wine_prefix ENVIRONMENT "${LITE_BLACKBOX_ENV}")
endfunction()
lite_blackbox_test(blackbox_startup test/blackbox/startup_test.py)
lite_blackbox_test(blackbox_distrib_params test/blackbox/distrib_params_test.py)
lite_blackbox_test(blackbox_brand test/blackbox/brand_test.py)
lite_blackbox_test(blackbox_download test/blackbox/download_test.py)
lite_blackbox_test(blackbox_install test/blackbox/install_test.py)
set_property(TEST blackbox_download APPEND PROPERTY ENVIRONMENT
             "LITE_DOWNLOAD_TOOL_EXE=$<TARGET_FILE:download_tool>")
lite_blackbox_test(blackbox_planted_dlls test/blackbox/planted_dll_test.py)
set_property(TEST blackbox_planted_dlls APPEND PROPERTY ENVIRONMENT
             "LITE_LOAD_MARKER_DLL=$<TARGET_FILE:load_marker>;LITE_UNSAFE_IMPORTS_EXE=$<TARGET_FILE:unsafe_imports>")
lite_blackbox_test(blackbox_background_tasks
                   test/blackbox/background_tasks_test.py)
set_property(TEST blackbox_background_tasks APPEND PROPERTY ENVIRONMENT
             "LITE_DOWNLOAD_TOOL_EXE=$<TARGET_FILE:download_tool>")
lite_blackbox_test(blackbox_elevation test/blackbox/elevation_test.py)
add_dependencies(lite_installer run_and_report exit_with elevation_parent)

add_test(NAME executable_file
         COMMAND ${Python3_EXECUTABLE} -u
                 ${CMAKE_SOURCE_DIR}/test/blackbox/executable_test.py)
set_tests_properties(executable_file PROPERTIES
  ENVIRONMENT "LITE_INSTALLER_EXE=$<TARGET_FILE:lite_installer>;LITE_PRODUCT_VERSION=${LITE_PRODUCT_VERSION}")
# The same checks on the full installer's file.
add_test(NAME executable_file_full
         COMMAND ${Python3_EXECUTABLE} -u
                 ${CMAKE_SOURCE_DIR}/test/blackbox/executable_test.py)
set_tests_properties(executable_file_full PROPERTIES
  ENVIRONMENT "LITE_INSTALLER_EXE=$<TARGET_FILE:full_installer>;LITE_PRODUCT_VERSION=${LITE_PRODUCT_VERSION}")

# Every C and C++ file as clang-format makes it.
add_test(NAME source_format COMMAND ${CMAKE_SOURCE_DIR}/tools/check_format.sh)

# The byte-level units, built for the host with sanitizers, and their fuzz
# targets run for a bounded time.
add_test(NAME host_sanitizers_and_fuzzers
         COMMAND ${CMAKE_SOURCE_DIR}/tools/fuzz/run_host_checks.sh
                 ${CMAKE_BINARY_DIR}/host)
set_tests_properties(host_sanitizers_and_fuzzers PROPERTIES TIMEOUT 900)

# The tagging tool on a really signed installer; read_tag comes from the host
# build of the test above.
add_test(NAME tagging_roundtrip
         COMMAND ${Python3_EXECUTABLE} -u
                 ${CMAKE_SOURCE_DIR}/test/tagging/tagging_test.py)
set_tests_properties(tagging_roundtrip PROPERTIES
  DEPENDS host_sanitizers_and_fuzzers
  ENVIRONMENT "LITE_INSTALLER_EXE=$<TARGET_FILE:lite_installer>;LITE_READ_TAG=${CMAKE_BINARY_DIR}/host/read_tag")

# The local services that play the installer's hosts in tests.
add_test(NAME local_services
         COMMAND ${Python3_EXECUTABLE} -u
                 ${CMAKE_SOURCE_DIR}/test/local_services/local_services_test.py)
set_tests_properties(local_services PROPERTIES TIMEOUT 300)
# Trust verification: the decision rules over recorded signature facts, the
# signature primitives, the exception guard and the byte-level pieces.
lite_unittest(trust_unittest
  src/base/base64_unittest.cc
  src/lite_util/exception_guard_unittest.cc
  src/lite_util/extended_check_policy_unittest.cc
  src/lite_util/signature_verifier_unittest.cc
  src/lite_util/trust_bytes_unittest.cc
  src/lite_util/trust_decision_unittest.cc
  src/lite_util/trusted_certificate_list_unittest.cc)

# lite_windows_path(<var> <path>): the path as Windows programs under Wine
# see it (the Z: drive maps the Linux root).
function(lite_windows_path var path)
  string(REPLACE "/" "\\" windows_path "${path}")
  set(${var} "Z:${windows_path}" PARENT_SCOPE)
endfunction()

# The development root and the local services' CA are trusted roots of the
# test prefix (never of the host): a second set-up step of the wine_prefix
# fixture, after the prefix exists. Adding a certificate that is already
# there changes nothing.
add_executable(add_root_cert tools/test_launcher/add_root_cert.cc)
target_include_directories(add_root_cert PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(add_root_cert PRIVATE crypt32)
target_link_options(add_root_cert PRIVATE ${LITE_STATIC_LINK} -municode)
lite_windows_path(dev_root_windows ${LITE_DEV_PKI_DIR}/code_signing/root.pem)
lite_windows_path(tls_ca_windows ${LITE_DEV_PKI_DIR}/tls/ca.pem)
add_test(NAME wine_trusted_roots
         COMMAND ${LITE_WINE_RUN} --prefix ${LITE_WINE_PREFIX}
                 $<TARGET_FILE:add_root_cert> ${dev_root_windows}
                 ${tls_ca_windows})
set_tests_properties(wine_trusted_roots PROPERTIES
  TIMEOUT ${LITE_TIMEOUT_300} SKIP_RETURN_CODE 125 FIXTURES_SETUP wine_prefix
  DEPENDS wine_prefix)

# The stand-in setup program (browser-setup.arc) and the packages of the
# trust tests: the same program, each copy linked with its own trusted list
# and list signature (test/setup_stub/make_trusted_lists.py).
set(LITE_TRUST_LISTS ${CMAKE_BINARY_DIR}/gen/trust_lists)
set(LITE_TRUST_PACKAGES ${CMAKE_BINARY_DIR}/trust_packages)
set(trust_packages browser_setup unlisted cryptoapi_order malformed_members
    ids_only sha1_only bad_signature key10 short_signature no_signature
    no_list)
set(trust_package_rc_files)
foreach(package IN LISTS trust_packages)
  list(APPEND trust_package_rc_files ${LITE_TRUST_LISTS}/${package}.rc)
endforeach()
add_custom_command(OUTPUT ${trust_package_rc_files}
  COMMAND ${Python3_EXECUTABLE}
          ${CMAKE_SOURCE_DIR}/test/setup_stub/make_trusted_lists.py
          ${LITE_DEV_PKI_DIR} ${LITE_TRUST_LISTS}
  DEPENDS ${CMAKE_SOURCE_DIR}/test/setup_stub/make_trusted_lists.py
          ${LITE_DEV_PKI_DIR}/stamp
  VERBATIM)
add_library(setup_stub_main OBJECT test/setup_stub/setup_stub.cc)
target_include_directories(setup_stub_main PRIVATE ${CMAKE_SOURCE_DIR}/src)
foreach(package IN LISTS trust_packages)
  add_executable(trust_package_${package} WIN32
    $<TARGET_OBJECTS:setup_stub_main> ${LITE_TRUST_LISTS}/${package}.rc)
  target_link_options(trust_package_${package} PRIVATE
    ${LITE_STATIC_LINK} -municode -mwindows -s)
  set_target_properties(trust_package_${package} PROPERTIES
    OUTPUT_NAME ${package} RUNTIME_OUTPUT_DIRECTORY ${LITE_TRUST_PACKAGES})
endforeach()
# Signed by the development signer: what the local services serve.
set(LITE_SETUP_PACKAGE ${CMAKE_BINARY_DIR}/browser-setup.arc)
set(code_signing ${LITE_DEV_PKI_DIR}/code_signing)
add_custom_command(OUTPUT ${LITE_SETUP_PACKAGE}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${LITE_SETUP_PACKAGE}
  COMMAND osslsigncode sign -certs ${code_signing}/signer_chain.pem
          -key ${code_signing}/signer.key -h sha256
          -in $<TARGET_FILE:trust_package_browser_setup>
          -out ${LITE_SETUP_PACKAGE} > /dev/null
  DEPENDS trust_package_browser_setup ${LITE_DEV_PKI_DIR}/stamp)
add_custom_target(browser_setup_package ALL DEPENDS ${LITE_SETUP_PACKAGE})

# The partner package override: the appendix reader, the search for the
# MSI, the signature check with the built-in key and the temporary file.
# Fixtures: a stand-in MSI with the partner cabinet appended, signed with
# the development key, and one whose signature covers other bytes.
set(partner_msi_tool ${CMAKE_SOURCE_DIR}/tools/msi/append_partner_package.py)
set(partner_msi_guid "{0D7E4E3C-9A8B-4C5D-8E6F-102030405060}")
set(partner_key ${LITE_DEV_PKI_DIR}/partner_package/key.pem)
file(WRITE ${LITE_TEST_RES_GEN}/msi_data.bin "Not an MSI: what comes before the appendix.\n")
add_custom_command(
  OUTPUT ${LITE_TEST_RES_GEN}/partner.msi ${LITE_TEST_RES_GEN}/mismatched.msi
  COMMAND ${Python3_EXECUTABLE} ${partner_msi_tool} --guid ${partner_msi_guid}
          --key ${partner_key} ${LITE_TEST_RES_GEN}/msi_data.bin
          ${LITE_TEST_RES_GEN}/partner.cab ${LITE_TEST_RES_GEN}/partner.msi
  COMMAND ${Python3_EXECUTABLE} ${partner_msi_tool} --guid ${partner_msi_guid}
          --key ${partner_key} --signed-data ${LITE_TEST_RES_GEN}/int.cab
          ${LITE_TEST_RES_GEN}/msi_data.bin ${LITE_TEST_RES_GEN}/partner.cab
          ${LITE_TEST_RES_GEN}/mismatched.msi
  DEPENDS ${partner_msi_tool} ${LITE_TEST_RES_GEN}/partner.cab
          ${LITE_TEST_RES_GEN}/int.cab ${LITE_DEV_PKI_DIR}/partner_package/key.pem
  VERBATIM)
set_property(SOURCE test/resources/partner_msi.rc APPEND PROPERTY
  OBJECT_DEPENDS ${LITE_TEST_RES_GEN}/partner.msi
                 ${LITE_TEST_RES_GEN}/mismatched.msi
                 ${LITE_TEST_RES_GEN}/partner.cab)
lite_unittest(partner_package_unittest
  src/lite_installer/brand/msi_appendix_unittest.cc
  src/lite_installer/brand/partner_package_override_unittest.cc
  test/resources/partner_msi.rc)
target_include_directories(partner_package_unittest PRIVATE
                           ${LITE_TEST_RES_GEN})

# A full installer, whatever the product is: the stand-in package embedded.
# A second one carries a package padded to 4 MiB, for a write that fails
# half-way (the test limits the size of the files it may write).
lite_installer_variant(_full TRUE)
lite_installer_executable(full_installer _full ${LITE_SETUP_PACKAGE})
set(big_setup_package ${CMAKE_BINARY_DIR}/gen/big-setup.arc)
add_custom_command(OUTPUT ${big_setup_package}
  COMMAND ${CMAKE_COMMAND} -E copy ${LITE_SETUP_PACKAGE} ${big_setup_package}
  COMMAND truncate -s 4M ${big_setup_package}
  DEPENDS ${LITE_SETUP_PACKAGE} VERBATIM)
add_custom_target(big_setup_package DEPENDS ${big_setup_package})
lite_installer_executable(full_installer_big _full ${big_setup_package})
add_dependencies(full_installer browser_setup_package)
add_dependencies(full_installer_big big_setup_package)
# Plays msiexec: maps an MSI, then starts the installer.
add_executable(msi_parent test/helpers/msi_parent.cc)
target_include_directories(msi_parent PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_options(msi_parent PRIVATE ${LITE_STATIC_LINK} -municode)
add_test(NAME blackbox_full_installer
         COMMAND ${Python3_EXECUTABLE} -u
                 ${CMAKE_SOURCE_DIR}/test/blackbox/full_installer_test.py)
set_tests_properties(blackbox_full_installer PROPERTIES
  TIMEOUT ${LITE_TIMEOUT_600} RUN_SERIAL TRUE SKIP_RETURN_CODE 125
  FIXTURES_REQUIRED wine_prefix
  ENVIRONMENT "${LITE_BLACKBOX_ENV};LITE_FULL_INSTALLER_EXE=$<TARGET_FILE:full_installer>;LITE_FULL_INSTALLER_BIG_EXE=$<TARGET_FILE:full_installer_big>;LITE_MSI_PARENT_EXE=$<TARGET_FILE:msi_parent>;LITE_PARTNER_KEY=${partner_key};LITE_PARTNER_PACKAGE=${LITE_TEST_RES_GEN}/partner.cab")
add_dependencies(full_installer msi_parent)
# What the lite product must not carry, read from both executables.
add_test(NAME full_mode_resources
         COMMAND ${Python3_EXECUTABLE} -u
                 ${CMAKE_SOURCE_DIR}/test/blackbox/full_mode_resources_test.py)
set_tests_properties(full_mode_resources PROPERTIES ENVIRONMENT
  "LITE_INSTALLER_EXE=$<TARGET_FILE:lite_installer>;LITE_FULL_INSTALLER_EXE=$<TARGET_FILE:full_installer>;LITE_SETUP_PACKAGE=${LITE_SETUP_PACKAGE}")

add_executable(verify_package test/helpers/verify_package.cc
                              test/helpers/verify_package.rc)
target_include_directories(verify_package PRIVATE ${CMAKE_SOURCE_DIR}
                           ${CMAKE_SOURCE_DIR}/res)
target_link_libraries(verify_package PRIVATE lite_core)
target_link_options(verify_package PRIVATE ${LITE_STATIC_LINK} -municode
                    -Wl,--gc-sections)
add_executable(setup_stub_probe test/helpers/setup_stub_probe.cc)
target_include_directories(setup_stub_probe PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_options(setup_stub_probe PRIVATE ${LITE_STATIC_LINK} -municode)

set(LITE_TRUST_TEST_ENV
  "${LITE_BLACKBOX_ENV};LITE_VERIFY_PACKAGE_EXE=$<TARGET_FILE:verify_package>;LITE_ADD_ROOT_CERT_EXE=$<TARGET_FILE:add_root_cert>;LITE_SETUP_STUB_PROBE_EXE=$<TARGET_FILE:setup_stub_probe>;LITE_TRUST_PACKAGES=${LITE_TRUST_PACKAGES};LITE_SETUP_PACKAGE=${LITE_SETUP_PACKAGE};LITE_DEV_PKI_DIR=${LITE_DEV_PKI_DIR}")
add_test(NAME blackbox_trust
         COMMAND ${Python3_EXECUTABLE} -u
                 ${CMAKE_SOURCE_DIR}/test/blackbox/trust_test.py TrustTest)
# The rows Wine cannot show to the end: reported as skipped, with the
# reasons, while Wine behaves so.
add_test(NAME blackbox_trust_beyond_wine
         COMMAND ${Python3_EXECUTABLE} -u
                 ${CMAKE_SOURCE_DIR}/test/blackbox/trust_test.py
                 BeyondWineTest)
add_test(NAME blackbox_setup_stub
         COMMAND ${Python3_EXECUTABLE} -u
                 ${CMAKE_SOURCE_DIR}/test/blackbox/setup_stub_test.py)
set_tests_properties(blackbox_trust blackbox_trust_beyond_wine
                     blackbox_setup_stub PROPERTIES
  TIMEOUT ${LITE_TIMEOUT_600} SKIP_RETURN_CODE 125 FIXTURES_REQUIRED wine_prefix
  ENVIRONMENT "${LITE_TRUST_TEST_ENV}")
# Both trust entries use the same extra prefixes.
set_tests_properties(blackbox_trust_beyond_wine PROPERTIES
                     DEPENDS blackbox_trust RESOURCE_LOCK trust_prefixes)
set_tests_properties(blackbox_trust PROPERTIES RESOURCE_LOCK trust_prefixes)

# The block shared with the elevated copy (its cross-process test starts the
# test executable a second time) and the meaning of setup exit codes.
lite_unittest(delayed_params_unittest
  src/lite_installer/delayed_params_unittest.cc
  src/lite_installer/setup_exit_codes_unittest.cc)
lite_unittest(async_install_tasks_unittest
  src/lite_installer/async_install_tasks_unittest.cc
  src/lite_installer/variations_file_unittest.cc)

# Interface texts and web addresses: the address rules, and the string
# tables as the built executable carries them (read from its PE file).
lite_unittest(web_addresses_unittest
  src/lite_installer/ui/web_addresses_unittest.cc)
add_test(NAME string_tables
         COMMAND ${Python3_EXECUTABLE} -u
                 ${CMAKE_SOURCE_DIR}/test/resources/string_tables_test.py)
set_tests_properties(string_tables PROPERTIES
  ENVIRONMENT "LITE_INSTALLER_EXE=$<TARGET_FILE:lite_installer>")

# Images and slides: the image holder, the slide list and the slide show.
lite_unittest(ui_images_unittest
  src/lite_installer/ui/scaled_image_unittest.cc
  src/lite_installer/ui/slide_show_unittest.cc
  test/ui_paint/test_canvas.cc
  test/resources/test_images.rc)
# The program's pictures, for the display-scale cases.
target_include_directories(ui_images_unittest PRIVATE ${CMAKE_SOURCE_DIR}/res)
set_property(SOURCE test/resources/test_images.rc APPEND PROPERTY
             OBJECT_DEPENDS ${lite_image_files})
# The same program at display scales that are not 1 (2x resources).
foreach(scale 1.5 2)
  string(REPLACE "." "_" suffix ${scale})
  add_test(NAME ui_images_unittest_scale_${suffix}
    COMMAND ui_images_unittest --gtest_filter=ScaledImageTest.LoadResource*
            --force-device-scale-factor=${scale})
  set_tests_properties(ui_images_unittest_scale_${suffix} PROPERTIES
    TIMEOUT ${LITE_TIMEOUT_300} SKIP_RETURN_CODE 125 FIXTURES_REQUIRED wine_prefix)
endforeach()
# The images in the executable's resources, read from its file.
add_test(NAME image_resources
         COMMAND ${Python3_EXECUTABLE} -u
                 ${CMAKE_SOURCE_DIR}/test/blackbox/image_resources_test.py)
set_tests_properties(image_resources PROPERTIES
  ENVIRONMENT "LITE_INSTALLER_EXE=$<TARGET_FILE:lite_installer>")
# The slide loader against the local services, through slide_tool.exe.
add_executable(slide_tool test/helpers/slide_tool.cc)
target_link_libraries(slide_tool PRIVATE lite_core)
target_link_options(slide_tool PRIVATE ${LITE_STATIC_LINK} -municode
                    -Wl,--gc-sections)
lite_blackbox_test(blackbox_slide_loader test/blackbox/slide_loader_test.py)
set_property(TEST blackbox_slide_loader APPEND PROPERTY ENVIRONMENT
             "LITE_SLIDE_TOOL_EXE=$<TARGET_FILE:slide_tool>")

# The window framework and drawing of the interface. The program runs at
# display scale 1.25, given on its command line as to the installer.
add_executable(ui_framework_unittest
  src/lite_installer/ui/drawing_unittest.cc
  src/lite_installer/ui/shadow_window_unittest.cc
  src/lite_installer/ui/ui_environment_unittest.cc
  src/lite_installer/ui/ui_metrics_unittest.cc
  src/lite_installer/ui/window_base_unittest.cc
  test/resources/ui_framework_test.rc)
target_include_directories(ui_framework_unittest PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(ui_framework_unittest PRIVATE lite_core
                      GTest::gtest_main)
target_link_options(ui_framework_unittest PRIVATE ${LITE_STATIC_LINK}
                    -Wl,--gc-sections)
add_test(NAME ui_framework_unittest
         COMMAND ui_framework_unittest --force-device-scale-factor=1.25)
set_tests_properties(ui_framework_unittest PROPERTIES TIMEOUT ${LITE_TIMEOUT_300}
  SKIP_RETURN_CODE 125 FIXTURES_REQUIRED wine_prefix)

# The interface's controls: text-with-links layout, accessibility, painting.
lite_unittest(ui_controls_unittest
  src/lite_installer/ui/link_text_layout_unittest.cc
  src/lite_installer/ui/accessible_proxy_unittest.cc
  src/lite_installer/ui/image_button_unittest.cc
  src/lite_installer/ui/image_check_box_unittest.cc
  src/lite_installer/ui/image_progress_bar_unittest.cc
  src/lite_installer/ui/link_text_block_unittest.cc
  src/lite_installer/ui/controls_screenshot_unittest.cc
  test/ui_paint/test_canvas.cc
  test/resources/controls_test.rc)
# The screenshot's pictures come from the program's own resources.
target_include_directories(ui_controls_unittest PRIVATE ${CMAKE_SOURCE_DIR}/res)

# The main window's layout and the parameters that shape it.
lite_unittest(main_window_layout_unittest
  src/lite_installer/ui/main_window_layout_unittest.cc)

# --- Dialogs: the UI test driver, the dialog gallery and their black-box
# tests. The driver does to another process's windows what a user and a
# screen reader do (test/ui_driver/ui_driver.cc); the Python side is
# test/blackbox/ui_driver.py.
add_executable(ui_driver test/ui_driver/ui_driver.cc
                         test/ui_driver/png_writer.cc)
target_include_directories(ui_driver PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(ui_driver PRIVATE lite_deps oleacc ole32 oleaut32 uuid
                      gdi32 user32)
target_link_options(ui_driver PRIVATE ${LITE_STATIC_LINK} -municode)
set(LITE_UI_TEST_ENV
  "${LITE_BLACKBOX_ENV};LITE_UI_DRIVER_EXE=$<TARGET_FILE:ui_driver>;LITE_SCREENSHOTS=${CMAKE_BINARY_DIR}/screenshots")
add_test(NAME blackbox_ui_driver
         COMMAND ${Python3_EXECUTABLE} -u
                 ${CMAKE_SOURCE_DIR}/test/blackbox/ui_driver_test.py)
set_tests_properties(blackbox_ui_driver PROPERTIES
  TIMEOUT ${LITE_TIMEOUT_600} RUN_SERIAL TRUE SKIP_RETURN_CODE 125
  FIXTURES_REQUIRED wine_prefix ENVIRONMENT "${LITE_UI_TEST_ENV}")
lite_unittest(dialog_layout_unittest
  src/lite_installer/ui/dialog_layout_unittest.cc)
# The dialogs' texts in every language measured against their rectangles.
lite_unittest(dialog_texts_fit_unittest
  src/lite_installer/ui/dialog_texts_fit_unittest.cc
  test/resources/ui_strings_test.rc)
target_include_directories(dialog_texts_fit_unittest PRIVATE
                           ${CMAKE_SOURCE_DIR}/res)
set_property(SOURCE test/resources/ui_strings_test.rc APPEND PROPERTY
             OBJECT_DEPENDS ${lite_string_tables})
set_property(SOURCE test/helpers/dialog_gallery.rc APPEND PROPERTY
             OBJECT_DEPENDS ${lite_string_tables} ${lite_image_files}
                            ${CMAKE_SOURCE_DIR}/res/dialogs.rc)
# A test program that opens one dialog or start-up notice (with the
# resources they use) for the black-box tests of the dialogs.
add_executable(dialog_gallery WIN32 test/helpers/dialog_gallery.cc
                                    test/helpers/controls_page.cc
                                    test/helpers/dialog_gallery.rc)
target_include_directories(dialog_gallery PRIVATE ${CMAKE_SOURCE_DIR}/res
                                                  ${CMAKE_SOURCE_DIR})
target_link_libraries(dialog_gallery PRIVATE lite_core)
target_link_options(dialog_gallery PRIVATE ${LITE_STATIC_LINK} -municode
                    -mwindows -Wl,--gc-sections)
# The prefix's program for http and https addresses: it records what the
# shell was asked to open (test/helpers/url_recorder.cc). Registered, and
# checked through the shell, before any Wine test runs.
add_executable(url_recorder WIN32 test/helpers/url_recorder.cc)
target_include_directories(url_recorder PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_options(url_recorder PRIVATE ${LITE_STATIC_LINK} -municode)
add_test(NAME wine_url_handler
         COMMAND ${LITE_WINE_RUN} --prefix ${LITE_WINE_PREFIX}
                 $<TARGET_FILE:url_recorder> --register)
set_tests_properties(wine_url_handler PROPERTIES
  TIMEOUT ${LITE_TIMEOUT_300} SKIP_RETURN_CODE 125 FIXTURES_SETUP wine_prefix
  DEPENDS wine_prefix)
# Adds a BIN resource to a copy of a program (the main window's tests give
# the installer a partner package of their own).
add_executable(add_bin_resource test/helpers/add_bin_resource.cc)
target_include_directories(add_bin_resource PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_options(add_bin_resource PRIVATE ${LITE_STATIC_LINK} -municode)
add_test(NAME blackbox_dialogs
         COMMAND ${Python3_EXECUTABLE} -u
                 ${CMAKE_SOURCE_DIR}/test/blackbox/dialogs_test.py)
set_tests_properties(blackbox_dialogs PROPERTIES
  TIMEOUT ${LITE_TIMEOUT_600} RUN_SERIAL TRUE SKIP_RETURN_CODE 125
  FIXTURES_REQUIRED wine_prefix
  ENVIRONMENT "${LITE_UI_TEST_ENV};LITE_DIALOG_GALLERY_EXE=$<TARGET_FILE:dialog_gallery>")

# The main window, driven through whole interactive installations.
add_test(NAME blackbox_main_window
         COMMAND ${Python3_EXECUTABLE} -u
                 ${CMAKE_SOURCE_DIR}/test/blackbox/main_window_test.py)
set_tests_properties(blackbox_main_window PROPERTIES
  TIMEOUT ${LITE_TIMEOUT_600} RUN_SERIAL TRUE SKIP_RETURN_CODE 125
  FIXTURES_REQUIRED wine_prefix
  ENVIRONMENT "${LITE_UI_TEST_ENV};LITE_ADD_BIN_RESOURCE_EXE=$<TARGET_FILE:add_bin_resource>")

# --- Crash reports: the byte-level units, the dump writer and the filter in
# this process, and the real installer made to crash from outside
# (crash_from_outside.exe) with the local services as the crash host.
lite_unittest(crash_reporter_unittest
  src/lite_util/crash_reporter/crash_reporter_unittest.cc
  src/lite_util/crash_reporter/http_body_gzip_unittest.cc
  src/lite_util/crash_reporter/http_chunk_unittest.cc
  src/lite_util/crash_reporter/minidump_info_stream_unittest.cc
  src/lite_util/crash_reporter/multipart_body_unittest.cc
  src/lite_util/crash_reporter/upload_url_unittest.cc
  src/lite_util/crash_reporter/user_agent_unittest.cc)
add_executable(crash_from_outside test/helpers/crash_from_outside.cc)
target_include_directories(crash_from_outside PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(crash_from_outside PRIVATE user32)
target_link_options(crash_from_outside PRIVATE ${LITE_STATIC_LINK} -municode)
add_dependencies(lite_installer crash_from_outside)
lite_blackbox_test(blackbox_crash_report test/blackbox/crash_report_test.py)
set_property(TEST blackbox_crash_report APPEND PROPERTY ENVIRONMENT
             "LITE_CRASH_FROM_OUTSIDE_EXE=$<TARGET_FILE:crash_from_outside>")
