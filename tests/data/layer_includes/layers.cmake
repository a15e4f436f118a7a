# window/ stands on rules/ only; window/qt/ stands on window/.
set(VELMO_SOURCES "${VELMO_FIXTURE}/src")
list(APPEND VELMO_LAYER_FOLDERS window window/qt)
set(VELMO_ALLOWED_window window rules)
set(VELMO_ALLOWED_window/qt window/qt window rules)
