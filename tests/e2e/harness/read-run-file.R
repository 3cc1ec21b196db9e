# Reads a run file as a lab would, with the column types that docs/run-file.md gives, and prints
# the measured rows as the Data page's table has them: trial, stimulus time, second-button time.
# Usage: Rscript read-run-file.R RUN_FILE RUN_FILE_DOC
args <- commandArgs(trailingOnly = TRUE)
stopifnot(length(args) == 2)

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

measured <- subset(run, status == "measured")
stopifnot(!anyNA(measured$stimulus_ms), !anyNA(measured$second_button_ms))
cat(sprintf("%d\t%.3f\t%.3f\n", measured$trial, measured$stimulus_ms, measured$second_button_ms),
    sep = "")
cat(sprintf("rows\t%d\tmeasured\t%d\tmean_stimulus_ms\t%.3f\n", nrow(run), nrow(measured),
            mean(measured$stimulus_ms)))
