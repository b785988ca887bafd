// Every driver method of tillo10, `int libtillo_<name>(libtillo_handle)`, in the order the
// interface header declares them. TILLO10_METHODS(X) expands X(name) once per method, so the name
// tables of the recorder and the player come from this one list.
#pragma once

#define TILLO10_METHODS(X)                                                                        \
    X(open) X(close)                                                                              \
    X(operator_login) X(open_receipt) X(cancel_receipt) X(close_receipt)                          \
    X(check_document_closed) X(continue_print) X(receipt_total) X(receipt_tax) X(registration)    \
    X(payment) X(fn_write_attributes) X(util_form_tlv) X(util_form_nomenclature)                  \
    X(open_shift) X(cash_income) X(cash_outcome) X(report)                                        \
    X(query_data) X(fn_query_data) X(begin_read_records) X(read_next_record)                      \
    X(end_read_records)                                                                           \
    X(process_json)                                                                               \
    X(begin_nonfiscal_document) X(end_nonfiscal_document) X(print_text) X(print_barcode)          \
    X(print_picture) X(print_picture_by_number) X(print_cliche) X(cut) X(line_feed)               \
    X(read_device_setting) X(write_device_setting) X(read_device_setting_raw)                     \
    X(write_device_setting_raw) X(commit_settings) X(reset_settings) X(init_settings)             \
    X(write_date_time) X(init_device) X(init_mgm) X(reset_summary) X(device_reboot)               \
    X(device_poweroff)                                                                            \
    X(user_memory_operation) X(upload_picture_from_file) X(clear_pictures)                        \
    X(run_command) X(flash_firmware) X(open_drawer) X(beep)
