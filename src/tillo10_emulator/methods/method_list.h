// Every driver method of the interface, once: X(name, needsConnection).
// A method that needs the connection fails while it is closed, before its handler runs.
// Utilities that only build data (TLV, nomenclature codes) run without a connection.
#pragma once

// Each use passes a macro X taking (name, needsConnection). MethodTable's constructor expands the
// list so that every name becomes an entry with no handler and Access::None. MethodTable::define
// throws std::logic_error for any name that is not listed, so a method must be added here before
// an area can define it. #name stringizes the name, so it must match exactly the string given to
// define and to runMethod, e.g. "print_text". While the device is not opened, run throws
// NotConnected for a true flag before any handler or transaction starts.
#define TILLO10_METHODS(X)                                                                         \
    X(open, false)                                                                                 \
    X(close, false)                                                                                \
    X(operator_login, true)                                                                        \
    X(open_receipt, true)                                                                          \
    X(cancel_receipt, true)                                                                        \
    X(close_receipt, true)                                                                         \
    X(check_document_closed, true)                                                                 \
    X(continue_print, true)                                                                        \
    X(receipt_total, true)                                                                         \
    X(receipt_tax, true)                                                                           \
    X(registration, true)                                                                          \
    X(payment, true)                                                                               \
    X(fn_write_attributes, true)                                                                   \
    X(util_form_tlv, false)                                                                        \
    X(util_form_nomenclature, false)                                                               \
    X(open_shift, true)                                                                            \
    X(cash_income, true)                                                                           \
    X(cash_outcome, true)                                                                          \
    X(report, true)                                                                                \
    X(query_data, true)                                                                            \
    X(fn_query_data, true)                                                                         \
    X(begin_read_records, true)                                                                    \
    X(read_next_record, true)                                                                      \
    X(end_read_records, true)                                                                      \
    X(process_json, true)                                                                          \
    X(begin_nonfiscal_document, true)                                                              \
    X(end_nonfiscal_document, true)                                                                \
    X(print_text, true)                                                                            \
    X(print_barcode, true)                                                                         \
    X(print_picture, true)                                                                         \
    X(print_picture_by_number, true)                                                               \
    X(print_cliche, true)                                                                          \
    X(cut, true)                                                                                   \
    X(line_feed, true)                                                                             \
    X(read_device_setting, true)                                                                   \
    X(write_device_setting, true)                                                                  \
    X(read_device_setting_raw, true)                                                               \
    X(write_device_setting_raw, true)                                                              \
    X(commit_settings, true)                                                                       \
    X(reset_settings, true)                                                                        \
    X(init_settings, true)                                                                         \
    X(write_date_time, true)                                                                       \
    X(init_device, true)                                                                           \
    X(init_mgm, true)                                                                              \
    X(reset_summary, true)                                                                         \
    X(device_reboot, true)                                                                         \
    X(device_poweroff, true)                                                                       \
    X(user_memory_operation, true)                                                                 \
    X(upload_picture_from_file, true)                                                              \
    X(clear_pictures, true)                                                                        \
    X(run_command, true)                                                                           \
    X(flash_firmware, true)                                                                        \
    X(open_drawer, true)                                                                           \
    X(beep, true)
