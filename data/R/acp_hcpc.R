# Principal component analysis of the exported analyses, then a hierarchical clustering on the
# principal components (FactoMineR's PCA and HCPC). Reads the tab text written by "Fichier pour
# R" in format a- (first column: the unique index, without a header), writes the cluster of
# every analysis to acp_res_clusters.txt (header line, then index <tab> cluster) and the maps to
# acp_individus.png and acp_clusters.png, all in the working directory.
#
#   Rscript --vanilla acp_hcpc.R presse_papier.txt [acp_res_clusters.txt]

args <- commandArgs(trailingOnly = TRUE)
input <- if (length(args) >= 1) args[1] else "presse_papier.txt"
output <- if (length(args) >= 2) args[2] else "acp_res_clusters.txt"

fail <- function(...) {
    message(...)
    quit(status = 1, save = "no")
}

if (!file.exists(input))
    fail("fichier absent : ", input)
suppressPackageStartupMessages(library(FactoMineR))

first <- read.table(input, header = TRUE, sep = "\t", na.strings = "NA", check.names = FALSE,
                    quote = "", comment.char = "", fileEncoding = "UTF-8",
                    stringsAsFactors = FALSE, colClasses = c("character"))
index <- trimws(first[[1]])
twice <- unique(index[duplicated(index)])
if (length(twice) > 0)
    fail("l'index de la première colonne doit être unique ; en double : ",
         paste(head(twice, 10), collapse = ", "))
d <- read.table(input, header = TRUE, sep = "\t", na.strings = "NA", check.names = FALSE,
                quote = "", comment.char = "", fileEncoding = "UTF-8", stringsAsFactors = FALSE)
d <- d[, -1, drop = FALSE]
rownames(d) <- index

# Numeric columns that vary; a missing value takes its column's mean (the PCA needs a full
# matrix), and a column missing in more than half of the analyses is left out.
numeric <- d[, vapply(d, is.numeric, logical(1)), drop = FALSE]
keep <- vapply(numeric, function(x) {
    present <- x[!is.na(x)]
    length(present) > nrow(numeric) / 2 && length(unique(present)) > 1
}, logical(1))
numeric <- numeric[, keep, drop = FALSE]
if (ncol(numeric) < 2)
    fail("il faut au moins deux colonnes numériques renseignées pour l'ACP")
if (nrow(numeric) < 4)
    fail("il faut au moins quatre analyses pour l'ACP")
for (j in seq_along(numeric)) {
    missing <- is.na(numeric[[j]])
    numeric[[j]][missing] <- mean(numeric[[j]], na.rm = TRUE)
}

axes <- min(5, ncol(numeric))
pca <- PCA(numeric, scale.unit = TRUE, ncp = axes, graph = FALSE)
most <- min(10, nrow(numeric) - 1)
tree <- HCPC(pca, nb.clust = -1, min = 2, max = most, consol = TRUE, graph = FALSE)
cluster <- tree$data.clust$clust[match(rownames(numeric), rownames(tree$data.clust))]

write.table(data.frame(index = rownames(numeric), cluster = as.integer(cluster)), output,
            sep = "\t", quote = FALSE, row.names = FALSE, fileEncoding = "UTF-8")

png("acp_individus.png", width = 1200, height = 900)
plot(pca, choix = "ind", title = "ACP : individus")
invisible(dev.off())
png("acp_clusters.png", width = 1200, height = 900)
plot(tree, choice = "map", draw.tree = FALSE, title = "Clusters sur le plan factoriel")
invisible(dev.off())

cat(nrow(numeric), "analyses,", ncol(numeric), "variables,",
    nlevels(factor(cluster)), "clusters ->", output, "\n")
