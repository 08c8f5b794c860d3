# An interactive principal component analysis with hierarchical clustering (FactoMineR, Shiny):
# choose the variables, the axes and the number of clusters, in the browser. Reads the tab text
# written by "Fichier pour R" in format b- (column headers; the first column names the points,
# no uniqueness needed). Served on this computer only (127.0.0.1).
#
#   Rscript --vanilla acp_shiny.R presse_papier.txt
#
# With VASQUELS_SHINY_CHECK=1 the application is built and not served (a check that the data
# and the packages are in order).

args <- commandArgs(trailingOnly = TRUE)
input <- if (length(args) >= 1) args[1] else "presse_papier.txt"

fail <- function(...) {
    message(...)
    quit(status = 1, save = "no")
}

if (!file.exists(input))
    fail("fichier absent : ", input)
suppressPackageStartupMessages({
    library(shiny)
    library(FactoMineR)
})

d <- read.table(input, header = TRUE, sep = "\t", na.strings = "NA", check.names = FALSE,
                quote = "", comment.char = "", fileEncoding = "UTF-8", stringsAsFactors = FALSE)
labels <- make.unique(trimws(as.character(d[[1]])))
numeric <- d[, vapply(d, is.numeric, logical(1)), drop = FALSE]
numeric <- numeric[, vapply(numeric, function(x) length(unique(x[!is.na(x)])) > 1, logical(1)),
                   drop = FALSE]
if (ncol(numeric) < 2 || nrow(numeric) < 4)
    fail("il faut au moins deux colonnes numériques et quatre analyses")
rownames(numeric) <- labels

ui <- fluidPage(
    titlePanel("ACP et classification (HCPC)"),
    sidebarLayout(
        sidebarPanel(
            checkboxGroupInput("variables", "Variables", names(numeric), names(numeric)),
            numericInput("x", "Axe horizontal", 1, min = 1, max = 5),
            numericInput("y", "Axe vertical", 2, min = 1, max = 5),
            sliderInput("clusters", "Nombre de clusters", 2, 10, 3)
        ),
        mainPanel(plotOutput("individuals"), plotOutput("variablesMap"), plotOutput("map"))
    )
)

server <- function(input, output) {
    analysis <- reactive({
        chosen <- numeric[, input$variables, drop = FALSE]
        validate(need(ncol(chosen) >= 2, "au moins deux variables"))
        for (j in seq_along(chosen))
            chosen[[j]][is.na(chosen[[j]])] <- mean(chosen[[j]], na.rm = TRUE)
        PCA(chosen, scale.unit = TRUE, ncp = min(5, ncol(chosen)), graph = FALSE)
    })
    axes <- reactive(c(input$x, input$y))
    output$individuals <- renderPlot(plot(analysis(), choix = "ind", axes = axes()))
    output$variablesMap <- renderPlot(plot(analysis(), choix = "var", axes = axes()))
    output$map <- renderPlot({
        tree <- HCPC(analysis(), nb.clust = input$clusters, graph = FALSE)
        plot(tree, choice = "map", axes = axes(), draw.tree = FALSE)
    })
}

app <- shinyApp(ui, server)
if (Sys.getenv("VASQUELS_SHINY_CHECK") == "1") {
    cat("application Shiny prête :", ncol(numeric), "variables,", nrow(numeric), "analyses\n")
    quit(status = 0, save = "no")
}
runApp(app, host = "127.0.0.1", launch.browser = TRUE)
