# Reads a run file as a lab would, with the column types that docs/run-file.md gives, and prints
# the measured rows as the Data page's table has them: trial, stimulus time, second-button time;
# or, with "sensor", every row's trial and the sensor's three lags (NA where none was found).
# Usage: Rscript read-run-file.R RUN_FILE RUN_FILE_DOC [sensor]
args <- commandArgs(trailingOnly = TRUE)
stopifnot(length(args) %in% c(2, 3))

# The document's column table: | `name` | type | unit | values |
doc <- readLines(args[2], encoding = "UTF-8")
doc <- doc[seq(grep("^## Columns", doc), grep("^## Lines among", doc))]
rows <- grep("^\\| `[a-z_]+` \\|", doc, value = TRUE)
cells <- lapply(strsplit(rows, "\\|"), trimws)
columns <- gsub("`", "", vapply(cells, `[`, "", 2))
types <- vapply(cells, `[`, "", 3)
units <- vapply(cells, `[`, "", 4)
classes <- c(integer = "integer", number = "numeric", text = "character")[types]
# Monotonic nanoseconds and microseconds do not fit R's 32-bit integers.
classes[units %in% c("ns", "µs")] <- "numeric"
names(classes) <- columns
if (anyNA(classes)) stop("a column of the document has no type R knows")

run <- read.delim(args[1], comment.char = "#", colClasses = classes, na.strings = "NA",
                  encoding = "UTF-8")
if (!identical(names(run), columns)) {
    stop("the file's columns are not the document's: ", paste(names(run), collapse = " "))
}
for (column in columns) {
    if (class(run[[column]]) != classes[[column]]) {
        stop(column, " reads as ", class(run[[column]]), ", not ", classes[[column]])
    }
}
stopifnot(all(run$status %in% c("measured", "early_release", "abandoned")))
stopifnot(all(run$timing_mode %in% c("precise", "classic")))
stopifnot(all(is.na(run$release_device) | run$release_device %in% c("mouse", "virtual_button")))
stopifnot(!anyNA(run$press_ns), !anyNA(run$press_utc))

# Each lag is the difference of the moments it stands between, where the sensor found its onset.
lag_of <- function(later, earlier, lag) {
    known <- !is.na(lag)
    stopifnot(identical(known, !is.na(later) & !is.na(earlier)))
    stopifnot(all(abs((later[known] - earlier[known]) / 1e6 - lag[known]) < 0.0015))
}
lag_of(run$sensor_onset_ns, run$onset_ns, run$sensor_onset_lag_ms)
lag_of(run$release_ns, run$sensor_release_ns, run$sensor_release_lag_ms)
lag_of(run$second_button_ns, run$sensor_second_button_ns, run$sensor_second_button_lag_ms)
if (length(args) == 3) {
    stopifnot(args[3] == "sensor")
    cat(sprintf("%d\t%.3f\t%.3f\t%.3f\n", run$trial, run$sensor_onset_lag_ms,
                run$sensor_release_lag_ms, run$sensor_second_button_lag_ms), sep = "")
    quit(status = 0)
}

measured <- subset(run, status == "measured")
stopifnot(!anyNA(measured$stimulus_ms), !anyNA(measured$second_button_ms))
cat(sprintf("%d\t%.3f\t%.3f\n", measured$trial, measured$stimulus_ms, measured$second_button_ms),
    sep = "")
cat(sprintf("rows\t%d\tmeasured\t%d\tmean_stimulus_ms\t%.3f\n", nrow(run), nrow(measured),
            mean(measured$stimulus_ms)))
