# What the packages of every platform have in common. Each platform's
# kat_add_packaging() (cmake/<system>/Platform.cmake) installs its files,
# sets what differs (the generators and their own fields) and includes this
# file last: it includes CPack. The version and the one-line summary come
# from project().

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "the kat developers")
set(CPACK_PACKAGE_DESCRIPTION
    "kat is a console program for plane surveying. It asks for the plane
coordinates (X, Y) of a station point and of two target points, computes
the azimuths of the two directions from the station and prints the
horizontal angle at the station in grads (400 to the full turn), with
four decimals. The dialogue is in Polish.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The programs in the packages without their symbols and debug information.
set(CPACK_STRIP_FILES ON)

include(CPack)
