# Distribution curves ("ridge lines") of every numeric column, one curve per group, from the tab
# text written by "Fichier pour R" in format c- (column headers, a "Groupe" column holding the
# group numbers or their legends). Writes ridges.png in the working directory.
#
#   Rscript --vanilla ridges.R presse_papier.txt [ridges.png]

args <- commandArgs(trailingOnly = TRUE)
input <- if (length(args) >= 1) args[1] else "presse_papier.txt"
output <- if (length(args) >= 2) args[2] else "ridges.png"

fail <- function(...) {
    message(...)
    quit(status = 1, save = "no")
}

if (!file.exists(input))
    fail("fichier absent : ", input)
suppressPackageStartupMessages({
    library(ggplot2)
    library(ggridges)
})

d <- read.table(input, header = TRUE, sep = "\t", na.strings = "NA", check.names = FALSE,
                quote = "", comment.char = "", fileEncoding = "UTF-8", stringsAsFactors = FALSE)
if (!("Groupe" %in% names(d)))
    fail("la colonne Groupe doit être exportée pour les courbes par groupe")
group <- factor(trimws(as.character(d[["Groupe"]])))
numeric <- d[, vapply(d, is.numeric, logical(1)) & names(d) != "Groupe", drop = FALSE]
if (ncol(numeric) < 1)
    fail("aucune colonne numérique à tracer")

long <- do.call(rbind, lapply(names(numeric), function(name)
    data.frame(variable = name, value = numeric[[name]], Groupe = group)))
long <- long[!is.na(long$value) & !is.na(long$Groupe) & long$Groupe != "", ]
if (nrow(long) == 0)
    fail("aucune valeur à tracer")

# A density needs two values: a group with fewer in a column gets no curve there, but its
# values are still marked on its row (the ticks below every curve), and the script names it.
counts <- aggregate(value ~ variable + Groupe, data = long, FUN = length)
lone <- counts[counts$value < 2, ]
if (nrow(lone) > 0)
    cat("groupes sans courbe (moins de 2 valeurs) :",
        paste(unique(as.character(lone$Groupe)), collapse = ", "), "\n")

plot <- ggplot(long, aes(x = value, y = Groupe, fill = Groupe)) +
    geom_density_ridges(alpha = 0.6, scale = 1.2, rel_min_height = 0.01) +
    geom_point(aes(colour = Groupe), shape = 124, size = 2.5, show.legend = FALSE) +
    facet_wrap(~variable, scales = "free_x") +
    theme_ridges(font_size = 11) +
    theme(legend.position = "none") +
    labs(x = NULL, y = NULL)
columns <- ceiling(sqrt(ncol(numeric)))
rows <- ceiling(ncol(numeric) / columns)
ggsave(output, plot, width = 4 * columns, height = 3 * rows + 1, dpi = 100, limitsize = FALSE)
cat(ncol(numeric), "variables,", nlevels(droplevels(long$Groupe)), "groupes ->", output, "\n")
