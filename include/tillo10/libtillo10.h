/* tillo10: the fiscal register driver library's C interface.
 *
 * Every register operation is a method `int libtillo_<name>(handle)`: the parameters set on the
 * handle before the call are its input, its results are read back by parameter id afterwards.
 * A handle keeps at most 65536 of them between two methods: the method after more fails.
 * A method returns zero or more on success and a negative value on failure; the failure is then
 * described by libtillo_error_code() and libtillo_error_description().
 *
 * Texts are wchar_t, zero-terminated; what is no character in a text passed in (a lone surrogate,
 * a code above 0x10FFFF) becomes U+FFFD. A call that fills a buffer copies what fits (a text is
 * always zero-terminated) and returns the length it needs: characters including the terminating
 * zero for texts, bytes for byte arrays. A caller whose buffer was too small grows it and calls
 * again.
 *
 * Every parameter can be read with every getter: a number read as text gives its decimal digits,
 * a byte array read as text its bytes in upper-case hexadecimal separated by blanks ("0A FF").
 * A result the last method did not leave reads as 0, an empty text or 1970-01-01 00:00:00.
 *
 * Threads. A handle may be used from any thread, one call at a time: every function that takes a
 * handle holds the handle's lock while it runs, so a second thread waits. The parameters and
 * results of a handle are shared by its threads: a thread that sets parameters, runs a method and
 * reads its results must not let another thread use the same handle in between (give each thread
 * its own handle instead). libtillo_destroy() must not run while another thread may still use
 * the handle. libtillo_show_properties() runs a Qt dialog: call it only from the thread of the
 * Qt application (the GUI thread). libtillo_create(), libtillo_get_version_string() and
 * libtillo_log_write() may be called from any thread at any time.
 *
 * Several handles, in one process or in several, may work on one register at the same time: each
 * method is one transaction on the register's database, so each sees the changes the others have
 * made, and a method that fails changes nothing.
 */
#ifndef TILLO10_LIBTILLO10_H
#define TILLO10_LIBTILLO10_H

#include <stddef.h>
#include <wchar.h>

#if defined(_WIN32)
#  if defined(TILLO10_BUILDING)
#    define LIBTILLO_API __declspec(dllexport)
#  else
#    define LIBTILLO_API __declspec(dllimport)
#  endif
#  define LIBTILLO_CALL __cdecl
#else
#  define LIBTILLO_API __attribute__((visibility("default")))
#  define LIBTILLO_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque driver handle. */
typedef struct libtillo_device* libtillo_handle;

/* Parent types of libtillo_show_properties(). */
#define LIBTILLO_PARENT_NONE 0
#define LIBTILLO_PARENT_QWIDGET 1

/* Log levels of libtillo_log_write(). */
#define LIBTILLO_LOG_ERROR 0
#define LIBTILLO_LOG_WARNING 1
#define LIBTILLO_LOG_INFO 2
#define LIBTILLO_LOG_DEBUG 3

/* --- Handle, library and settings ------------------------------------------------------------ */

/* Makes a new handle in *handle; returns 0, or a negative value when out of memory. */
LIBTILLO_API int LIBTILLO_CALL libtillo_create(libtillo_handle* handle);
/* Closes the connection if open, frees the handle and sets *handle to null. */
LIBTILLO_API int LIBTILLO_CALL libtillo_destroy(libtillo_handle* handle);
/* The library's version text ("10.4.2"); static, never freed. */
LIBTILLO_API const char* LIBTILLO_CALL libtillo_get_version_string(void);
/* Copies the settings text (a JSON object: "Model", "SerialNumber", "Reachable", "StateFile",
   "LogFile", "LibraryPath") into buffer; returns the length it needs. */
LIBTILLO_API int LIBTILLO_CALL libtillo_get_settings(libtillo_handle handle, wchar_t* buffer,
                                                     int size);
/* Replaces the settings with a text returned by libtillo_get_settings(); members left out take
   their defaults. Negative if malformed or if a member is unknown (the settings then stay as they
   were). A change while the connection is open closes it; the next libtillo_open uses the new
   settings. */
LIBTILLO_API int LIBTILLO_CALL libtillo_set_settings(libtillo_handle handle, const wchar_t* settings);
/* Stages one setting by name ("LibraryPath", ...); effective after apply_single_settings. */
LIBTILLO_API int LIBTILLO_CALL libtillo_set_single_setting(libtillo_handle handle,
                                                           const wchar_t* name,
                                                           const wchar_t* value);
/* Applies the staged single settings, all or none; negative when one is refused. */
LIBTILLO_API int LIBTILLO_CALL libtillo_apply_single_settings(libtillo_handle handle);
/* Opens the library's settings dialog (parent: a QWidget* for LIBTILLO_PARENT_QWIDGET);
   0 when accepted or cancelled (a cancel changes nothing), negative on failure. */
LIBTILLO_API int LIBTILLO_CALL libtillo_show_properties(libtillo_handle handle, int parentType,
                                                        void* parent);
/* Non-zero while the connection to the register is open. */
LIBTILLO_API int LIBTILLO_CALL libtillo_is_opened(libtillo_handle handle);

/* --- Parameters: input of the next method ---------------------------------------------------- */

LIBTILLO_API void LIBTILLO_CALL libtillo_set_param_int(libtillo_handle handle, int id, int value);
LIBTILLO_API void LIBTILLO_CALL libtillo_set_param_double(libtillo_handle handle, int id, double value);
LIBTILLO_API void LIBTILLO_CALL libtillo_set_param_bool(libtillo_handle handle, int id, int value);
LIBTILLO_API void LIBTILLO_CALL libtillo_set_param_str(libtillo_handle handle, int id, const wchar_t* value);
LIBTILLO_API void LIBTILLO_CALL libtillo_set_param_datetime(libtillo_handle handle, int id, int year,
                                                            int month, int day, int hour,
                                                            int minute, int second);
LIBTILLO_API void LIBTILLO_CALL libtillo_set_param_bytearray(libtillo_handle handle, int id,
                                                             const unsigned char* value, int size);

/* --- Parameters: results of the last method -------------------------------------------------- */

LIBTILLO_API int LIBTILLO_CALL libtillo_get_param_int(libtillo_handle handle, int id);
LIBTILLO_API double LIBTILLO_CALL libtillo_get_param_double(libtillo_handle handle, int id);
/* Non-zero means true. */
LIBTILLO_API int LIBTILLO_CALL libtillo_get_param_bool(libtillo_handle handle, int id);
LIBTILLO_API void LIBTILLO_CALL libtillo_get_param_datetime(libtillo_handle handle, int id,
                                                            int* year, int* month, int* day,
                                                            int* hour, int* minute, int* second);
/* Copies the text into buffer (size in characters); returns the length it needs. */
LIBTILLO_API int LIBTILLO_CALL libtillo_get_param_str(libtillo_handle handle, int id,
                                                      wchar_t* buffer, int size);
/* Copies the bytes into buffer (size in bytes); returns the length it needs. */
LIBTILLO_API int LIBTILLO_CALL libtillo_get_param_bytearray(libtillo_handle handle, int id,
                                                            unsigned char* buffer, int size);

/* --- Errors and the library log ---------------------------------------------------------------- */

/* Code of the last failure, 0 after a method or a settings call that succeeded. */
LIBTILLO_API int LIBTILLO_CALL libtillo_error_code(libtillo_handle handle);
/* Copies the description of the last error; returns the length it needs. */
LIBTILLO_API int LIBTILLO_CALL libtillo_error_description(libtillo_handle handle, wchar_t* buffer,
                                                          int size);
/* Appends one line (tag, level, message) to the library's log file. */
LIBTILLO_API int LIBTILLO_CALL libtillo_log_write(const wchar_t* tag, int level,
                                                  const wchar_t* message);

/* --- Methods ------------------------------------------------------------------------------------ */

/* Connection. */
LIBTILLO_API int LIBTILLO_CALL libtillo_open(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_close(libtillo_handle handle);

/* Receipts, positions, payments and fiscal attributes. */
LIBTILLO_API int LIBTILLO_CALL libtillo_operator_login(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_open_receipt(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_cancel_receipt(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_close_receipt(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_check_document_closed(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_continue_print(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_receipt_total(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_receipt_tax(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_registration(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_payment(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_fn_write_attributes(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_util_form_tlv(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_util_form_nomenclature(libtillo_handle handle);

/* Shift, cash movement and reports. */
LIBTILLO_API int LIBTILLO_CALL libtillo_open_shift(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_cash_income(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_cash_outcome(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_report(libtillo_handle handle);

/* Queries and records. */
LIBTILLO_API int LIBTILLO_CALL libtillo_query_data(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_fn_query_data(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_begin_read_records(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_read_next_record(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_end_read_records(libtillo_handle handle);

/* JSON tasks (registration, fiscal storage operations, free tasks). */
LIBTILLO_API int LIBTILLO_CALL libtillo_process_json(libtillo_handle handle);

/* Non-fiscal printing. */
LIBTILLO_API int LIBTILLO_CALL libtillo_begin_nonfiscal_document(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_end_nonfiscal_document(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_print_text(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_print_barcode(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_print_picture(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_print_picture_by_number(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_print_cliche(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_cut(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_line_feed(libtillo_handle handle);

/* Device settings, clock, initialisation and resets. */
LIBTILLO_API int LIBTILLO_CALL libtillo_read_device_setting(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_write_device_setting(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_read_device_setting_raw(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_write_device_setting_raw(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_commit_settings(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_reset_settings(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_init_settings(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_write_date_time(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_init_device(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_init_mgm(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_reset_summary(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_device_reboot(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_device_poweroff(libtillo_handle handle);

/* User memory and picture memory. */
LIBTILLO_API int LIBTILLO_CALL libtillo_user_memory_operation(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_upload_picture_from_file(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_clear_pictures(libtillo_handle handle);

/* Low level, firmware, drawer and sound. */
LIBTILLO_API int LIBTILLO_CALL libtillo_run_command(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_flash_firmware(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_open_drawer(libtillo_handle handle);
LIBTILLO_API int LIBTILLO_CALL libtillo_beep(libtillo_handle handle);

#ifdef __cplusplus
}
#endif

#endif /* TILLO10_LIBTILLO10_H */
